// One synchronous HTTP request over WinHTTP, with a body produced piece by
// piece: chunked unless a Content-Length header gives the body's length.
// Every failing call is logged with its name and the system's message.
#ifndef LITE_UTIL_CRASH_REPORTER_HTTP_TRANSPORT_WIN_H_
#define LITE_UTIL_CRASH_REPORTER_HTTP_TRANSPORT_WIN_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lite_util/crash_reporter/http_body.h"

namespace lite {

struct HttpRequest {
  std::string method = "POST";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  HttpBodyStream* body = nullptr;  // not owned; may be null (empty body)
  // For each of resolving, connecting, sending and receiving.
  uint32_t timeout_ms = 60000;
};

// True when the server answered 200 and its body was read to the end.
bool SendHttpRequest(const HttpRequest& request);

// The transport's user agent on this system.
std::string TransportUserAgent();

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_HTTP_TRANSPORT_WIN_H_
