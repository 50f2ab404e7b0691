/*
 * Makes the input for the project list benchmarks and does the arithmetic on their timings. The
 * list is a pure function of the project count, so repeated runs load and save the same bytes.
 * Timings of paired runs go through Ratios first and SpreadOf after, which reduces them to three
 * figures.
 */
#include "bench/list/bench_projects.h"

#include <algorithm>
#include <array>

#include "core/comma_text.h"

namespace tallyo::bench {

std::string ListFileBytes(int projects) {
  std::string bytes;
  // Only an estimate to save regrowth; the cast comes first so that the product is not computed in
  // int.
  bytes.reserve(static_cast<std::size_t>(projects) * 110);
  std::array<std::string, 7> cells;
  std::array<std::string_view, 7> values;
  for (int i = 0; i < projects; ++i) {
    const std::string n = std::to_string(i);
    // Built by appending: g++ 12 warns falsely about a literal plus a string.
    const auto join = [&n](const char* before, const char* after = "") {
      std::string text(before);
      text.append(n).append(after);
      return text;
    };
    // Name, description, source, destination, Palm name, kind, convertor.
    cells[0] = join(i % 3 == 0 ? "Stock " : "Shop");
    cells[1] = i % 5 == 0 ? join("Stock of shop ", ", \"north\" wing") : join("Monthly list ");
    switch (i % 3) {
      case 0:
        cells[2] = join("C:\\data\\stock", ".csv");
        cells[3] = join("C:\\palm\\stock", ".pdb");
        cells[4] = join("StockDB");
        cells[5] = "1";
        cells[6] = "jconv5.exe";
        break;
      case 1:
        cells[2] = join("C:\\My Palm\\addr", ".pdb");
        cells[3] = join("C:\\out\\addr", ".csv");
        cells[4] = "X";
        cells[5] = "2";
        cells[6] = "jconv5.exe";
        break;
      default:
        cells[2] = join("in", ".txt");
        cells[3] = join("D:\\Backup Files\\out", ".txt");
        // The cells are reused, so without this the "X" of the project before would stay.
        cells[4].clear();
        cells[5] = "3";
        cells[6] = join("C:\\Tools\\run", ".bat");
        break;
    }
    // The views are taken anew for each project, as assigning to a cell may move its text.
    std::copy(cells.begin(), cells.end(), values.begin());
    AppendCommaText(values.data(), values.size(), bytes);
    bytes += "\r\n";
  }
  return bytes;
}

Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) {
    return {};
  }
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // An even count takes the mean of the middle two: 1, 2, 4, 9 gives 3.
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  // Stops at the shorter list, so an unpaired measurement is left out.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    ratios.push_back(a[i] / b[i]);
  }
  return ratios;
}

}  // namespace tallyo::bench
