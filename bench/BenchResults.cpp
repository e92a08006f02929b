// bench-results: keeps benchmark runs in one layout and compares two of them.
//
//   bench-results record <out.tsv> <machine> <date> <commit> <google-benchmark.json>...
//   bench-results compare <before.tsv> <after.tsv>
//
// A run is one tab-separated file with the header
//   machine date commit benchmark median unit counters
// and one row per benchmark: the median of its repetitions (CPU time, or real time where the
// benchmark measures that), its time unit, and its counters as name=value separated by commas.
// compare prints, for every benchmark in both runs, the two medians and after/before.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct Row {
  std::string machine, date, commit, benchmark;
  double median = 0;
  std::string unit, counters;
};

const char* kHeader = "machine\tdate\tcommit\tbenchmark\tmedian\tunit\tcounters";

// Fields of a Google Benchmark entry that are not user counters.
const std::set<std::string> kStandardFields = {"name",
                                               "family_index",
                                               "per_family_instance_index",
                                               "run_name",
                                               "run_type",
                                               "repetitions",
                                               "repetition_index",
                                               "threads",
                                               "aggregate_name",
                                               "aggregate_unit",
                                               "iterations",
                                               "real_time",
                                               "cpu_time",
                                               "time_unit",
                                               "label",
                                               "error_occurred",
                                               "error_message"};

std::string FormatNumber(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// The medians of one program's output (run with --benchmark_repetitions and
// --benchmark_out_format=json). A program run without repetitions has no median row; its single
// iteration rows stand in.
std::vector<Row> ReadGoogleBenchmark(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  // Google Benchmark writes the spread of a counter that is zero in every repetition as NaN,
  // which JSON has no word for; such a value is no number here.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text = std::regex_replace(text, std::regex(R"(:\s*-?(NaN|nan|inf|Infinity)\b)"), ": null");
  const nlohmann::json doc = nlohmann::json::parse(text);
  std::vector<Row> medians, singles;
  for (const auto& b : doc.at("benchmarks")) {
    const std::string runType = b.value("run_type", "iteration");
    const bool isMedian = runType == "aggregate" && b.value("aggregate_name", "") == "median";
    if (!isMedian && runType != "iteration") continue;
    Row r;
    r.benchmark = b.value("run_name", b.value("name", ""));
    const bool realTime =
        r.benchmark.find("/real_time") != std::string::npos || r.benchmark.find("/manual_time") != std::string::npos;
    r.median = b.at(realTime ? "real_time" : "cpu_time").get<double>();
    r.unit = b.value("time_unit", "ns");
    std::string counters;
    for (const auto& [key, value] : b.items()) {
      if (kStandardFields.count(key) || !value.is_number()) continue;
      if (!counters.empty()) counters += ",";
      counters += key + "=" + FormatNumber(value.get<double>());
    }
    r.counters = counters;
    (isMedian ? medians : singles).push_back(r);
  }
  return medians.empty() ? singles : medians;
}

std::vector<Row> ReadRun(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) throw std::runtime_error(path + ": not a results file (header)");
  std::vector<Row> rows;
  int number = 1;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) f.push_back(field);
    if (f.size() == 6) f.emplace_back();  // no counters
    if (f.size() != 7) throw std::runtime_error(path + ":" + std::to_string(number) + ": expected 7 fields");
    Row r{f[0], f[1], f[2], f[3], 0, f[5], f[6]};
    try {
      r.median = std::stod(f[4]);
    } catch (const std::exception&) {
      throw std::runtime_error(path + ":" + std::to_string(number) + ": median is not a number");
    }
    rows.push_back(r);
  }
  return rows;
}

double Nanoseconds(double value, const std::string& unit) {
  if (unit == "ns") return value;
  if (unit == "us") return value * 1e3;
  if (unit == "ms") return value * 1e6;
  if (unit == "s") return value * 1e9;
  throw std::runtime_error("unknown time unit " + unit);
}

int Record(int argc, char** argv) {
  if (argc < 7) throw std::runtime_error("record needs <out.tsv> <machine> <date> <commit> <json>...");
  std::ofstream out(argv[2]);
  if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  out << kHeader << "\n";
  int rows = 0;
  for (int i = 6; i < argc; ++i) {
    for (const Row& r : ReadGoogleBenchmark(argv[i])) {
      out << argv[3] << "\t" << argv[4] << "\t" << argv[5] << "\t" << r.benchmark << "\t" << FormatNumber(r.median)
          << "\t" << r.unit << "\t" << r.counters << "\n";
      ++rows;
    }
  }
  std::cout << "bench-results: " << rows << " benchmarks in " << argv[2] << "\n";
  return 0;
}

int Compare(const std::string& beforePath, const std::string& afterPath) {
  const std::vector<Row> before = ReadRun(beforePath), after = ReadRun(afterPath);
  std::map<std::string, const Row*> byName;
  for (const Row& r : before) byName[r.benchmark] = &r;
  auto describe = [](const std::vector<Row>& rows) {
    return rows.empty() ? std::string("(empty)")
                        : rows.front().machine + " " + rows.front().date + " " + rows.front().commit;
  };
  std::printf("before: %s\nafter:  %s\n%-60s %14s %14s %8s\n", describe(before).c_str(), describe(after).c_str(),
              "benchmark", "before", "after", "ratio");
  std::set<std::string> seen;
  for (const Row& a : after) {
    auto it = byName.find(a.benchmark);
    if (it == byName.end()) {
      std::printf("%-60s %14s %11s %2s %8s\n", a.benchmark.c_str(), "-", FormatNumber(a.median).c_str(), a.unit.c_str(),
                  "new");
      continue;
    }
    const Row& b = *it->second;
    seen.insert(a.benchmark);
    const double ratio = Nanoseconds(a.median, a.unit) / Nanoseconds(b.median, b.unit);
    std::printf("%-60s %11s %2s %11s %2s %8.3f\n", a.benchmark.c_str(), FormatNumber(b.median).c_str(), b.unit.c_str(),
                FormatNumber(a.median).c_str(), a.unit.c_str(), ratio);
  }
  for (const Row& b : before)
    if (!seen.count(b.benchmark))
      std::printf("%-60s %11s %2s %14s %8s\n", b.benchmark.c_str(), FormatNumber(b.median).c_str(), b.unit.c_str(), "-",
                  "gone");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "record") return Record(argc, argv);
    if (command == "compare" && argc == 4) return Compare(argv[2], argv[3]);
    std::cerr << "usage: bench-results record <out.tsv> <machine> <date> <commit> <google-benchmark.json>...\n"
                 "       bench-results compare <before.tsv> <after.tsv>\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "bench-results: " << e.what() << "\n";
    return 1;
  }
}
