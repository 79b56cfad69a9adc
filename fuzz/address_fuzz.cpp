// The addresses and ranges the command line takes: any HOST[:PORT],
// `--listen`, `--printer`, `--records` and `--size`. Each either refuses the text or gives a value
// that holds its promises and reads back the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/cli_error.h"
#include "cli/printer_address.h"
#include "fuzz_check.h"
#include "merge/record_range.h"
#include "posix/host_port.h"
#include "render/job_renderer.h"
#include "render/ticket_size.h"
#include "serve/listen_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto listen = karvel::serve::parse_listen_address(text)) {
    FUZZ_CHECK(!listen->host.empty());
    FUZZ_CHECK(listen->host.find_first_of("[]") == std::string::npos);
    const std::string shown = karvel::posix::host_port_text(listen->host, listen->port);
    const auto again = karvel::serve::parse_listen_address(shown);
    FUZZ_CHECK(again && again->host == listen->host && again->port == listen->port);
  }

  // Any address read is written so that it reads back the same, but for a
  // host that itself starts with '[' ("[[x]:1"), which no address does.
  if (const auto read = karvel::posix::parse_host_port(text)) {
    FUZZ_CHECK(!read->host.empty());
    if (read->port && read->host.front() != '[') {
      const auto again = karvel::posix::parse_host_port(karvel::posix::host_port_text(read->host, *read->port));
      FUZZ_CHECK(again && again->host == read->host && again->port == read->port);
    }
  } else {
    FUZZ_CHECK(!read.error().message.empty());
  }

  if (const auto printer = karvel::cli::parse_printer_address(text)) {
    FUZZ_CHECK(!printer->host.empty());
    FUZZ_CHECK(printer->port >= 1);
  } else {
    FUZZ_CHECK(!printer.error().message.empty());
  }

  if (const auto range = karvel::parse_record_range(text)) {
    FUZZ_CHECK(range->first >= 1);
    FUZZ_CHECK(range->first <= range->last);
    FUZZ_CHECK(range->contains(range->first) && range->contains(range->last));
  } else {
    FUZZ_CHECK(!range.error().message.empty());
  }

  if (const auto ticket = karvel::render::parse_ticket_size(text)) {
    FUZZ_CHECK(ticket->length_inches > 0 && ticket->width_inches > 0);
    karvel::render::TicketGeometry geometry;
    geometry.length_inches = ticket->length_inches;
    geometry.width_inches = ticket->width_inches;
    // Any size that passes the printer's bound makes a page of bounded size.
    if (!karvel::render::size_beyond_printer(geometry)) {
      FUZZ_CHECK(geometry.page_width() <= 10 * 305 && geometry.page_height() <= 10 * 305);
    }
  }
  return 0;
}
