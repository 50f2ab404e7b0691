#!/usr/bin/perl
# Loads a Palm database with Palm::PDB and Palm::Raw, an independent reader,
# and prints what it found, one item a line, for the convertor's tests:
#   name HEX / type TEXT / creator TEXT / backup 0|1 / records N
#   appinfo SIZE HEX / record INDEX ID ATTRIBUTES HEX
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;

die "usage: check_pdb.pl FILE.pdb\n" unless @ARGV == 1;
my $pdb = Palm::PDB->new;
$pdb->Load($ARGV[0]);

my @records = @{$pdb->{records} || []};
my $appinfo = defined $pdb->{appinfo} ? $pdb->{appinfo} : '';
print "name ", unpack("H*", $pdb->{name}), "\n";
print "type $pdb->{type}\n";
print "creator $pdb->{creator}\n";
print "backup ", ($pdb->{attributes}{backup} ? 1 : 0), "\n";
print "records ", scalar @records, "\n";
print "appinfo ", length($appinfo), " ", unpack("H*", $appinfo), "\n";
my $index = 0;
for my $record (@records) {
  my $flags = join(",", sort grep { $record->{attributes}{$_} } keys %{$record->{attributes}});
  $flags = "-" if $flags eq "";
  print "record $index $record->{id} $flags ", unpack("H*", $record->{data}), "\n";
  ++$index;
}
