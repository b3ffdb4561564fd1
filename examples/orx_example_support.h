#pragma once
// What the two walk-throughs of the example program share: the failure that
// ends a run, the checks of a call's code, the reading of the data folder's
// files and the printing of steps.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "ORXResult.h"

namespace orx_example {

namespace fs = std::filesystem;

// Thrown (inside this program only) when a step fails, so main reports the
// failing step once and exits non-zero.
class Failure {
public:
  Failure(std::string in_step, std::string in_what) : step(std::move(in_step)), what(std::move(in_what)) {}
  std::string step, what;
};

// A result code as its name (S_OK, E_INVALIDARG, ...) or in hexadecimal.
inline std::string CodeText(HRESULT in_rc) {
  static const struct {
    HRESULT rc;
    const char* name;
  } kNames[] = {{S_OK, "S_OK"},           {S_FALSE, "S_FALSE"},         {E_FAIL, "E_FAIL"},
                {E_INVALIDARG, "E_INVALIDARG"}, {E_NOTIMPL, "E_NOTIMPL"}, {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
                {E_NOINTERFACE, "E_NOINTERFACE"}};
  for (const auto& n : kNames)
    if (n.rc == in_rc) return n.name;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(in_rc));
  return code;
}

inline void Check(HRESULT in_rc, const std::string& in_step, const std::string& in_call,
                  const std::string& in_detail = "") {
  if (FAILED(in_rc))
    throw Failure(in_step, in_call + " failed with " + CodeText(in_rc) + (in_detail.empty() ? "" : " (" + in_detail + ")"));
}

inline std::string ReadFile(const fs::path& in_path, const std::string& in_step) {
  std::ifstream in(in_path, std::ios::binary);
  if (!in) throw Failure(in_step, "cannot read " + in_path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The *.xml files of a folder, in file-name order; at least one.
inline std::vector<fs::path> XmlFiles(const fs::path& in_folder, const std::string& in_step, const char* in_what) {
  std::vector<fs::path> files;
  std::error_code listing;
  for (fs::directory_iterator it(in_folder, listing), end; !listing && it != end; it.increment(listing))
    if (it->path().extension() == ".xml") files.push_back(it->path());
  if (listing) throw Failure(in_step, "cannot list " + in_folder.string() + ": " + listing.message());
  if (files.empty()) throw Failure(in_step, std::string("no ") + in_what + " in " + in_folder.string());
  std::sort(files.begin(), files.end());
  return files;
}

// The label of an effectivity file: the part of its name after the first '-'.
inline std::string FileLabel(const fs::path& in_file) {
  const std::string stem = in_file.stem().string();
  return stem.substr(stem.find('-') + 1);
}

inline void PrintIndented(const std::string& in_text, const char* in_indent) {
  std::istringstream lines(in_text);
  for (std::string line; std::getline(lines, line);) std::printf("%s%s\n", in_indent, line.c_str());
}

inline void Step(int in_number, const char* in_title) { std::printf("\n== Step %d: %s ==\n", in_number, in_title); }

// The walk-through of the expression objects on the in-memory modeler
// (orx_first_road.cpp), its steps numbered from in_firstStep.
void RunFirstRoad(const fs::path& in_data, int in_firstStep);

}  // namespace orx_example
