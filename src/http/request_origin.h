#pragma once
// Who a request comes from, as far as a browser tells: the host it was sent
// to (Host) and the page that sent it (Origin). A page of another site can
// make a browser send simple requests here, and can point a name of its
// own at this address (DNS rebinding); both are refused before anything is
// done for them.

#include <optional>
#include <string>
#include <string_view>

namespace karvel::http {

// Whether a Host header names the server: a numeric address it listens on
// (any numeric address when it listens on every one), or "localhost" when
// it listens on loopback or everywhere; any port. Any other name could be
// made to lead here by whoever owns it, so it is refused.
bool host_is_served(std::string_view host_header, std::string_view listen_host);

// Whether a request that changes or costs something may come from the page
// `origin` (the Origin header; nothing when it has none, as from programs
// that are no browser): the server's own page, reached as `host_header`, or
// the one origin `allowed` names.
bool origin_may_post(const std::optional<std::string>& origin, const std::optional<std::string>& host_header,
                     const std::optional<std::string>& allowed);

}  // namespace karvel::http
