#pragma once
// The symbols of a form's copies graded slot by slot. Copy 1 is rendered
// and drawn as the printer prints it, and the byte range each slot's code
// takes in its print text names the slot of each symbol. A later copy (the
// printed view's copy k) is graded on its own page and dots, and its
// symbols are told by where they stand, against copy 1's.

#include <string>
#include <string_view>
#include <vector>

#include "encoders/copy_encoder.h"
#include "grade/symbol_grade.h"
#include "render/job_renderer.h"
#include "render/page.h"

namespace karvel::grade {

// Where a symbol stands on the ticket: what a slot's symbol keeps from
// copy to copy while its data, and with it its length, changes.
struct SymbolPlace {
  Symbology symbology = Symbology::code_39;
  render::Turn turn = render::Turn::none;
  double anchor_x = 0, anchor_y = 0;  // dots
  bool operator==(const SymbolPlace&) const = default;
};

SymbolPlace place_of(const render::PlacedSymbol& symbol);

struct SlotGrade {
  int slot = -1;  // -1: not from any slot's code
  SymbolGrade grade;
  SymbolPlace place;
  // Its bars reach past an edge of the ticket: the printer cuts them off.
  bool leaves_ticket = false;
  // What to change for the least grade that passes ("raise w to 5 for
  // grade C", grade_remedy.h); empty when nothing needs changing or
  // nothing within reach helps.
  std::string remedy;
};

// The symbol's bars reach past the page's edges.
bool leaves_page(const render::PlacedSymbol& symbol, int page_width, int page_height);

// The form's resolution is taken into `options`; the first copy is
// encoded here.
//
// With options.unprinted, a symbol the form asks for that never reaches
// the dots grades F, not printed, with the reason (not_printed in
// symbol_grade.h): data its symbology refuses or cannot hold, a symbol
// wholly beyond the ticket's edge (the checks say as much in their own
// words). A ticket larger than a printer prints is not drawn at all: its one
// grade is an F for the ticket (slot -1) saying so.
std::vector<SlotGrade> grade_ticket(const Form& form, GradeOptions options = {});

// The same with the first copy a paint pass already made.
std::vector<SlotGrade> grade_ticket(const Form& form, std::string_view first_copy, const SlotRanges& slot_ranges,
                                    GradeOptions options = {});

// Ticket 0 of bare job bytes graded the same way, every symbol's slot -1:
// what no form says which slot made. A symbol the job asks for that the
// renderer could not make always grades F, not printed, with the
// renderer's words.
std::vector<SlotGrade> grade_job_ticket(std::string_view job, const render::TicketGeometry& geometry,
                                        GradeOptions options = {});

// A later copy's symbols (its page's) with their grades (grade_page's, in
// the same order), each given the slot of the symbol of copy 1 (as
// grade_ticket gave them) it stands in for.
//
// The pass records where each slot's bytes lie in copy 1 only. Every copy
// prints the same slots in the same order, and a slot draws its symbol from
// the same point with the same symbology and turn in each: only the data
// changes (a serial number, an increment). So the later copy's symbols are
// matched in print order against copy 1's by their place: each takes the
// slot of the next of copy 1's symbols, after the one matched before, that
// stands at the same place. A symbol only one of the two copies printed
// (data its symbology refuses in that copy) is stepped over rather than
// shifting every later slot; one that only the later copy printed gets no
// slot (-1). Copy 1's symbols that were not printed stand nowhere and match
// none.
// With the page's size given, each symbol whose bars leave it is marked so.
std::vector<SlotGrade> slot_grades_of_copy(const std::vector<render::PlacedSymbol>& symbols,
                                           std::vector<SymbolGrade> grades, const std::vector<SlotGrade>& first_copy,
                                           int page_width = 0, int page_height = 0);

}  // namespace karvel::grade
