// tw-rc: compiles a resource script into a C++ source file that links the resources into
// the program, or into a .res file when the output's name ends in .res (to compare with,
// or hand to, other resource tools).
//
//   tw-rc [-I folder]... [--depfile file.d] -o output.cpp|output.res script.rc
//
// On any error it prints "file:line: message" on stderr, leaves no output file behind and
// exits with 1 (2 for a wrong command line), so the build stops.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "cpp_emitter.h"
#include "diagnostics.h"
#include "parser.h"
#include "res_writer.h"
#include "resource_set.h"
#include "source_files.h"
#include "token_source.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::vector<fs::path> includeDirs;
  fs::path output;
  fs::path depfile;
  fs::path script;
};

int Usage(const std::string& problem) {
  std::fprintf(stderr,
               "tw-rc: %s\nusage: tw-rc [-I folder]... [--depfile file.d] "
               "-o output.cpp|output.res script.rc\n",
               problem.c_str());
  return 2;
}

bool ParseArguments(int argc, char** argv, Options& options, std::string& problem) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "-I" || argument == "-o" || argument == "--depfile") {
      if (!hasValue) {
        problem = argument + " needs a value";
        return false;
      }
      const fs::path value = argv[++i];
      if (argument == "-I") options.includeDirs.push_back(value);
      if (argument == "-o") options.output = value;
      if (argument == "--depfile") options.depfile = value;
    } else if (argument.rfind("-I", 0) == 0) {
      options.includeDirs.push_back(argument.substr(2));
    } else if (!argument.empty() && argument[0] == '-') {
      problem = "unknown option " + argument;
      return false;
    } else if (options.script.empty()) {
      options.script = argument;
    } else {
      problem = "more than one script given";
      return false;
    }
  }
  if (options.script.empty() || options.output.empty()) {
    problem = "a script and -o output are required";
    return false;
  }
  return true;
}

// Writes through a temporary file so that an interrupted run never leaves half a file
// that looks up to date.
bool WriteFile(const fs::path& path, const std::string& contents) {
  fs::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << contents;
    out.close();
    if (!out) return false;
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  return !error;
}

// Make-style dependency line, which the build tool reads to rerun us when an input changes.
std::string DepfileLine(const fs::path& output, const std::vector<fs::path>& inputs) {
  auto escape = [](const std::string& path) {
    std::string out;
    for (char c : path) {
      if (c == ' ' || c == '#') out += '\\';
      if (c == '$') out += '$';
      out += c;
    }
    return out;
  };
  std::error_code error;
  std::string line = escape(fs::absolute(output, error).lexically_normal().string()) + ":";
  for (const fs::path& input : inputs) line += " \\\n  " + escape(input.string());
  return line + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string problem;
  if (!ParseArguments(argc, argv, options, problem)) return Usage(problem);

  std::error_code error;
  fs::remove(options.output, error);  // a failed run must not leave the last good output

  rc::Diagnostics diagnostics;
  rc::SourceFiles files(options.script, options.includeDirs);
  rc::ResourceSet resources;
  if (!fs::is_regular_file(options.script, error)) {
    diagnostics.Error(rc::Location{options.script.string(), 0}, "cannot read the script");
  } else {
    rc::TokenSource tokens(files, diagnostics);
    rc::Parser parser(tokens, files, diagnostics, resources);
    if (tokens.Open()) parser.Run();
  }
  if (diagnostics.Failed()) {
    std::fprintf(stderr, "%s\n", diagnostics.Message().c_str());
    return 1;
  }
  std::string contents;
  if (options.output.extension() == ".res") {
    const std::vector<std::uint8_t> bytes = rc::EncodeResFile(resources.Sorted());
    contents.assign(bytes.begin(), bytes.end());
  } else {
    contents = rc::EmitCpp(resources.Sorted(), options.script.string());
  }
  if (!WriteFile(options.output, contents)) {
    std::fprintf(stderr, "tw-rc: cannot write %s\n", options.output.string().c_str());
    return 1;
  }
  if (!options.depfile.empty() &&
      !WriteFile(options.depfile, DepfileLine(options.output, files.Inputs()))) {
    std::fprintf(stderr, "tw-rc: cannot write %s\n", options.depfile.string().c_str());
    fs::remove(options.output, error);
    return 1;
  }
  return 0;
}
