#include "lite_util/crash_reporter/crash_report_sender.h"

#include <windows.h>

#include <ntsecapi.h>

#include <memory>
#include <vector>

#include "base/scoped_handle.h"
#include "lite_util/crash_reporter/file_io_win.h"
#include "lite_util/crash_reporter/file_reader.h"
#include "lite_util/crash_reporter/http_body.h"
#include "lite_util/crash_reporter/http_body_gzip.h"
#include "lite_util/crash_reporter/http_transport_win.h"
#include "lite_util/crash_reporter/multipart_body.h"
#include "lite_util/crash_reporter/upload_url.h"
#include "lite_util/logging/log_message.h"

namespace lite {

namespace {

constexpr char kDumpFieldName[] = "upload_file_minidump";

// The system's cryptographic random source.
bool SystemRandomBytes(uint8_t* buffer, size_t size) {
  return ::RtlGenRandom(buffer, static_cast<ULONG>(size));
}

}  // namespace

bool SendCrashReport(const CrashReport& report) {
  if (!report.annotations) return false;
  const auto& annotations = *report.annotations;
  bool sent = false;
  {
    base::ScopedFile dump = OpenFileForRead(report.dump_path);
    if (!dump.IsValid()) {
      PLOG(ERROR) << "Failed to open " << report.dump_path;
      return false;
    }
    const std::string boundary = MakeMultipartBoundary(&SystemRandomBytes);
    if (boundary.empty()) {
      PLOG(ERROR) << "No random bytes for the multipart boundary";
      return false;
    }
    MultipartFile file;
    file.field_name = kDumpFieldName;
    auto uid = annotations.find("uid");
    file.file_name = (uid == annotations.end() ? "" : uid->second) + ".dmp";
    file.content_type = "application/octet-stream";
    MultipartText text = BuildMultipartText(boundary, annotations, file);
    for (const std::string& name : text.discarded) {
      LOG(INFO) << "reserved key " << name << ", discarding value "
                << annotations.at(name);
    }

    std::vector<std::unique_ptr<HttpBodyStream>> parts;
    parts.push_back(
        std::make_unique<StringHttpBodyStream>(std::move(text.head)));
    parts.push_back(std::make_unique<FileHttpBodyStream>(dump.Get()));
    parts.push_back(
        std::make_unique<StringHttpBodyStream>(std::move(text.tail)));
    std::unique_ptr<HttpBodyStream> body =
        std::make_unique<CompositeHttpBodyStream>(std::move(parts));

    HttpRequest request;
    request.headers.emplace_back("Content-Type",
                                 MultipartContentType(boundary));
    if (report.gzip) {
      body = std::make_unique<GzipHttpBodyStream>(
          std::move(body),
          [](const std::string& error) { LOG(ERROR) << error; });
      request.headers.emplace_back("Content-Encoding", "gzip");
    }
    request.url = BuildUploadUrl(report.host, annotations);
    request.body = body.get();
    request.timeout_ms = report.timeout_ms;
    sent = SendHttpRequest(request);
  }
  if (sent && !::DeleteFileW(report.dump_path.c_str())) {
    PLOG(ERROR) << "Failed to delete " << report.dump_path;
  }
  return sent;
}

}  // namespace lite
