// jconv5.exe: converts CSV files to JFile databases for Palm handhelds and back.
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "convertor.h"

#ifdef _WIN32
#include <windows.h>

// shellapi.h needs the types of windows.h.
#include <shellapi.h>

// The arguments as UTF-8, whatever the ANSI code page is.
static std::vector<std::string> Arguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return args;
  }
  for (int i = 1; i < count; ++i) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1) {
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), bytes, nullptr, nullptr);
    }
    args.push_back(arg);
  }
  LocalFree(wide);
  return args;
}
#else
static std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}
#endif

int main(int argc, char** argv) {
  return tallyo::jconv5::RunConvertor(Arguments(argc, argv), {}, std::time(nullptr), std::cout,
                                      std::cerr);
}
