// tw-art: turns the artwork's text sources into the bitmap and icon files the resource
// script names, and draws a contact sheet of them.
//
//   tw-art -o file.bmp|file.ico source.art
//   tw-art -o file.png icon.art            (the icon's largest image, for the desktop)
//   tw-art --sheet sheet.png [--zoom N] source.art...
//
// A fault in a source prints "file:line: message" on stderr, leaves no output behind and
// exits with 1 (2 for a wrong command line), so the build stops there.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "art_source.h"
#include "contact_sheet.h"
#include "file_encoders.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDefaultZoom = 3;
constexpr int kSheetWidth = 900;

struct Options {
  fs::path output;
  fs::path sheet;
  int zoom = kDefaultZoom;
  std::vector<fs::path> sources;
};

int Usage(const std::string& problem) {
  std::fprintf(stderr,
               "tw-art: %s\nusage: tw-art -o file.bmp|file.ico|file.png source.art\n"
               "       tw-art --sheet sheet.png [--zoom N] source.art...\n",
               problem.c_str());
  return 2;
}

bool ParseArguments(int argc, char** argv, Options& options, std::string& problem) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-o" || argument == "--sheet" || argument == "--zoom") {
      if (i + 1 >= argc) {
        problem = argument + " needs a value";
        return false;
      }
      const std::string value = argv[++i];
      if (argument == "-o") options.output = value;
      if (argument == "--sheet") options.sheet = value;
      if (argument == "--zoom") {
        options.zoom = std::atoi(value.c_str());
        if (options.zoom < 1 || options.zoom > 16) {
          problem = "--zoom must be from 1 to 16";
          return false;
        }
      }
    } else if (!argument.empty() && argument[0] == '-') {
      problem = "unknown option " + argument;
      return false;
    } else {
      options.sources.push_back(argument);
    }
  }
  if (options.output.empty() == options.sheet.empty()) {
    problem = "give either -o or --sheet";
    return false;
  }
  if (options.sources.empty() || (!options.output.empty() && options.sources.size() != 1)) {
    problem = options.output.empty() ? "no sources given" : "-o takes exactly one source";
    return false;
  }
  return true;
}

// Written beside the target and renamed over it, so a failed run never leaves a file
// that looks finished.
bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "tw-art: cannot write %s\n", temporary.string().c_str());
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    std::fprintf(stderr, "tw-art: cannot write %s: %s\n", path.string().c_str(),
                 ec.message().c_str());
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// The desktop wants its icon as a PNG: the largest image of the icon, alpha kept, written
// to a temporary name and renamed like every other output.
int WriteLargestIcon(const art::ArtSource& art, const fs::path& output) {
  const art::Picture* largest = nullptr;
  for (const art::Picture& image : art.icons)
    if (largest == nullptr || image.width > largest->width) largest = &image;
  if (largest == nullptr) return 1;
  fs::path temporary = output;
  temporary += ".tmp";
  if (!art::WritePngWithAlpha(*largest, temporary.string())) {
    std::fprintf(stderr, "tw-art: cannot write %s\n", output.string().c_str());
    return 1;
  }
  std::error_code error;
  fs::rename(temporary, output, error);
  return error ? 1 : 0;
}

int Convert(const Options& options) {
  const fs::path& source = options.sources.front();
  art::ArtSource art;
  std::string error;
  if (!art::LoadArtSource(source, art, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::string extension = options.output.extension().string();
  const bool icon = art.format == art::ArtFormat::kIcon;
  if (icon && extension == ".png") return WriteLargestIcon(art, options.output);
  if (extension != (icon ? ".ico" : ".bmp")) {
    std::fprintf(stderr, "%s:1: %s source cannot be written as %s\n", source.string().c_str(),
                 icon ? "an icon" : "a bitmap", options.output.filename().string().c_str());
    return 1;
  }
  std::vector<std::uint8_t> bytes;
  if (icon) {
    bytes = art::EncodeIcon(art.icons);
  } else if (art.format == art::ArtFormat::kBitmap24) {
    bytes = art::EncodeBitmap24(art.bitmap);
  } else if (!art::EncodeBitmap4(art.bitmap, bytes, error)) {
    std::fprintf(stderr, "%s:1: %s\n", source.string().c_str(), error.c_str());
    return 1;
  }
  return WriteFile(options.output, bytes) ? 0 : 1;
}

int Sheet(const Options& options) {
  std::vector<art::SheetItem> items;
  for (const fs::path& source : options.sources) {
    art::ArtSource art;
    std::string error;
    if (!art::LoadArtSource(source, art, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    if (art.format == art::ArtFormat::kIcon) {
      for (art::Picture& image : art.icons) items.push_back({std::move(image), false, 0});
    } else {
      items.push_back({std::move(art.bitmap), art.hasTransparent, art.transparent});
    }
  }
  const art::Picture sheet = art::ComposeSheet(items, options.zoom, kSheetWidth);
  const fs::path temporary = options.sheet.string() + ".tmp";
  std::error_code ec;
  if (!art::WritePng(sheet, temporary.string())) {
    std::fprintf(stderr, "tw-art: cannot write %s\n", temporary.string().c_str());
    return 1;
  }
  fs::rename(temporary, options.sheet, ec);
  if (ec) {
    std::fprintf(stderr, "tw-art: cannot write %s\n", options.sheet.string().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string problem;
  if (!ParseArguments(argc, argv, options, problem)) return Usage(problem);
  return options.output.empty() ? Sheet(options) : Convert(options);
}
