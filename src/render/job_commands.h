#pragma once
// The print text as the printer reads it: a sequence of commands, each
// with the byte offset where it starts, so a finding can point at it.

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "form/element_catalogue.h"
#include "render/page.h"

namespace karvel::render {

struct PrintText { std::string bytes; };              // text outside tags
struct MoveTo { int row = 0, column = 0; };           // "<RCr,c>"
struct GraphicAt { int row = 0, column = 0; };        // "<SPr,c>"
struct ResidentFont { std::string name; };            // "<F2>" ... any "<Fn>"
struct Magnify { int height = 1, width = 1; };        // "<HWh,w>"
struct ScaleDown { int divisor = 1; };                // "<SDn>"
struct ScalableFont { int face = 1, points = 0; };    // "<RTFn,s>"
struct Rotate { Turn turn = Turn::none; };            // "<NR>" "<RR>" "<RL>" "<RU>"
struct ModuleWidth { int dots = 1; };                 // "<Xn>"

using karvel::Symbology;

// A linear symbol: "<fP50>:123:" and its kin; `ladder` for the letter L.
struct LinearSymbol {
  Symbology symbology = Symbology::code_39;
  bool ladder = false;
  int height = 0;  // dots
  std::string data;  // without the framing characters
};

struct QrSymbol {
  int module_dots = 4;  // 4, 6 or 8 for "<QR4>", "<QR6>", "<QR8>"
  std::string data;
};

using karvel::GraphicFormat;
struct GraphicFormatTag { GraphicFormat format = GraphicFormat::unknown; };  // "<bmp>", "<pcx>"

// "<Gn>" and the n raw bytes after it (fewer when the text ends early).
struct Graphic {
  std::string bytes;
  std::size_t declared = 0;
};

struct PrintTicket {};  // "<p>"

using CommandKind = std::variant<PrintText, MoveTo, GraphicAt, ResidentFont, Magnify, ScaleDown,
                                 ScalableFont, Rotate, ModuleWidth, LinearSymbol, QrSymbol,
                                 GraphicFormatTag, Graphic, PrintTicket>;

struct Command {
  std::size_t offset = 0;
  CommandKind kind;
};

struct ParsedJob {
  std::vector<Command> commands;
  std::vector<Finding> findings;
};

}  // namespace karvel::render
