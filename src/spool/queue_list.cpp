/*
 * Lists the spooler's destinations through libcups and copies each one's name, state, acceptance,
 * default flag and state message into a QueueInfo, in the order libcups returns them. The libcups
 * list is freed before returning.
 */
#include "spool/queue_list.h"

#include <cups/cups.h>

#include <span>
#include <string_view>

namespace karvel::spool {

namespace {

std::string option(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  // An option the destination lacks reads as empty, so state_name gives "unknown" and accepting
  // stays true.
  return value ? value : "";
}

// printer-state is an IPP enum sent as its number.
std::string state_name(std::string_view number) {
  if (number == "3") return "idle";
  if (number == "4") return "processing";
  if (number == "5") return "stopped";
  return "unknown";
}

}  // namespace

Result<std::vector<QueueInfo>> list_queues(const SpoolConnection& spooler) {
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(spooler.http(), &dests);
  // An empty list with a not-found status means there are no queues and yields an empty vector;
  // only a status past the success range fails.
  if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
    return Error{ErrorKind::refused,
                 "cannot list the queues of the print spooler at " + spooler.server() + ": " + last_spool_error()};
  }
  std::vector<QueueInfo> queues;
  for (const cups_dest_t& dest : std::span(dests, static_cast<std::size_t>(count))) {
    QueueInfo queue;
    queue.name = dest.instance ? std::string(dest.name) + "/" + dest.instance : dest.name;
    queue.state = state_name(option(dest, "printer-state"));
    queue.accepting = option(dest, "printer-is-accepting-jobs") != "false";
    queue.is_default = dest.is_default != 0;
    queue.message = option(dest, "printer-state-message");
    queues.push_back(std::move(queue));
  }
  cupsFreeDests(count, dests);
  return queues;
}

}  // namespace karvel::spool
