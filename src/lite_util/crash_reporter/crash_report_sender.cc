/*
 * Builds and sends a crash report upload: a multipart body of the annotations' text head, the dump
 * file and a closing tail, optionally wrapped in gzip, with headers and a URL derived from the
 * host and annotations. SendCrashReport opens the dump, has PrepareCrashReport build the request
 * over that handle, sends it, and deletes the file only after a successful send, once the handle
 * is closed.
 */
#include "lite_util/crash_reporter/crash_report_sender.h"

#include <ntsecapi.h>

#include "base/scoped_handle.h"
#include "lite_util/crash_reporter/file_io_win.h"
#include "lite_util/crash_reporter/file_reader.h"
#include "lite_util/crash_reporter/http_body_gzip.h"
#include "lite_util/crash_reporter/http_transport_win.h"
#include "lite_util/crash_reporter/upload_url.h"
#include "lite_util/logging/log_message.h"

namespace lite {

namespace {

// The form field the dump file is sent under.
constexpr char kDumpFieldName[] = "upload_file_minidump";

// The system's cryptographic random source.
bool SystemRandomBytes(uint8_t* buffer, size_t size) {
  // RtlGenRandom fills the buffer and returns false when it cannot.
  return ::RtlGenRandom(buffer, static_cast<ULONG>(size));
}

}  // namespace

// Precondition: report.annotations is not null; SendCrashReport checks this before calling.
bool PrepareCrashReport(const CrashReport& report, HANDLE dump,
                        const RandomBytesSource& random,
                        PreparedReport* prepared) {
  const auto& annotations = *report.annotations;
  const std::string boundary = MakeMultipartBoundary(random);
  // Without a boundary no body can be delimited, so nothing is prepared.
  if (boundary.empty()) {
    PLOG(ERROR) << "No random bytes for the multipart boundary";
    return false;
  }
  MultipartFile file;
  file.field_name = kDumpFieldName;
  auto uid = annotations.find("uid");
  // The file name is the "uid" annotation plus ".dmp", or just ".dmp" when no uid is set.
  file.file_name = (uid == annotations.end() ? "" : uid->second) + ".dmp";
  file.content_type = "application/octet-stream";
  MultipartText text = BuildMultipartText(boundary, annotations, file);
  // Reserved names that BuildMultipartText left out are logged with their values.
  for (const std::string& name : text.discarded) {
    LOG(INFO) << "reserved key " << name << ", discarding value "
              << annotations.at(name);
  }

  // Head, dump and tail are streamed in this order, so the dump bytes sit between the part headers
  // and the closing boundary.
  std::vector<std::unique_ptr<HttpBodyStream>> parts;
  parts.push_back(std::make_unique<StringHttpBodyStream>(std::move(text.head)));
  parts.push_back(std::make_unique<FileHttpBodyStream>(dump));
  parts.push_back(std::make_unique<StringHttpBodyStream>(std::move(text.tail)));
  prepared->body = std::make_unique<CompositeHttpBodyStream>(std::move(parts));
  prepared->headers.clear();
  prepared->headers.emplace_back("Content-Type",
                                 MultipartContentType(boundary));
  // The gzip stream wraps the whole composite body, which is why a single Content-Encoding header
  // covers it.
  if (report.gzip) {
    prepared->body = std::make_unique<GzipHttpBodyStream>(
        std::move(prepared->body),
        [](const std::string& error) { LOG(ERROR) << error; });
    prepared->headers.emplace_back("Content-Encoding", "gzip");
  }
  prepared->url = BuildUploadUrl(report.host, annotations);
  return true;
}

bool SendCrashReport(const CrashReport& report) {
  // Without annotations there is nothing to build the form from.
  if (!report.annotations) return false;
  bool sent = false;
  {
    base::ScopedFile dump = OpenFileForRead(report.dump_path);
    if (!dump.IsValid()) {
      PLOG(ERROR) << "Failed to open " << report.dump_path;
      return false;
    }
    PreparedReport prepared;
    if (!PrepareCrashReport(report, dump.Get(), &SystemRandomBytes,
                            &prepared)) {
      return false;
    }
    HttpRequest request;
    request.url = prepared.url;
    request.headers = prepared.headers;
    // Borrowed from prepared.body, which lives until the end of the block, past the send.
    request.body = prepared.body.get();
    request.timeout_ms = report.timeout_ms;
    sent = SendHttpRequest(request);
  }
  // The file was closed above: it can go now.
  if (sent && !::DeleteFileW(report.dump_path.c_str())) {
    PLOG(ERROR) << "Failed to delete " << report.dump_path;
  }
  return sent;
}

}  // namespace lite
