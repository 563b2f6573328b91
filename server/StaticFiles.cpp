#include "server/StaticFiles.h"

#include "server/Reply.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using httplib::Request;
using httplib::Response;

namespace {
constexpr std::size_t kChunk = 64 * 1024;

// "Sun, 06 Nov 1994 08:49:37 GMT", whatever the locale.
std::string HttpDate(std::time_t when) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
                  kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

bool Inside(const fs::path& root, const fs::path& file) {
    const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return rootEnd == root.end() && fileAt != file.end();
}
} // namespace

std::optional<fs::path> StaticFiles::Resolve(const fs::path& root, const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos || path.front() == '/')
        return std::nullopt;
    std::error_code error;
    const fs::path file = fs::canonical(root / fs::path(path), error);
    if (error || !Inside(root, file) || !fs::is_regular_file(file, error))
        return std::nullopt;
    return file;
}

const char* StaticFiles::ContentTypeOf(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::pair<const char*, const char*> kTypes[] = {{".png", "image/png"},
                                                                 {".jpg", "image/jpeg"},
                                                                 {".jpeg", "image/jpeg"},
                                                                 {".zip", "application/zip"},
                                                                 {".mp4", "video/mp4"},
                                                                 {".webm", "video/webm"},
                                                                 {".pdf", "application/pdf"},
                                                                 {".json", "application/json"},
                                                                 {".txt", "text/plain; charset=utf-8"},
                                                                 {".glb", "model/gltf-binary"},
                                                                 {".html", "text/html; charset=utf-8"}};
    for (const auto& [known, type] : kTypes)
        if (ext == known)
            return type;
    return "application/octet-stream";
}

void StaticFiles::Register(httplib::Server& server, const fs::path& contentRoot) {
    server.Get(R"(/content/(.+))", [contentRoot](const Request& req, Response& res) {
        // httplib 0.11 answers an unsatisfiable range from a content provider with a bogus 206 and
        // numbers several ranges against a size of 0, so the range is answered here and its own pass
        // is switched off. The request object is not const in httplib; only the handler's view is.
        const std::vector<httplib::Range> ranges = req.ranges;
        const_cast<Request&>(req).ranges.clear();
        const auto file = Resolve(contentRoot, req.matches[1]);
        std::error_code error;
        const std::size_t size = file ? static_cast<std::size_t>(fs::file_size(*file, error)) : 0;
        if (!file || error)
            return Reply::Json(res, Reply::Refusal({"Not found."}), 404);
        auto stream = std::make_shared<std::ifstream>(*file, std::ios::binary);
        if (!*stream)
            return Reply::Json(res, Reply::Refusal({"Not found."}), 404);
        res.set_header("Accept-Ranges", "bytes");
        // Validators of these bytes: a client continuing a download sends one back as If-Range and
        // gets the rest only while the file is unchanged (a module republished at the same version
        // comes whole instead of spliced). Size and change time in nanoseconds, as other servers do.
        struct stat info {};
        const bool known = ::stat(file->c_str(), &info) == 0;
        const std::string tag = "\"" + std::to_string(size) + "-" + std::to_string(info.st_mtim.tv_sec) +
                                "." + std::to_string(info.st_mtim.tv_nsec) + "\"";
        const std::string modified = HttpDate(info.st_mtim.tv_sec);
        if (known) {
            res.set_header("ETag", tag);
            res.set_header("Last-Modified", modified);
        }
        // A weak tag, another tag or another date: the whole file (a date matches only exactly).
        const bool current =
            !req.has_header("If-Range") || (known && (req.get_header_value("If-Range") == tag ||
                                                      req.get_header_value("If-Range") == modified));

        std::size_t first = 0;
        std::size_t length = size;
        if (ranges.size() == 1 && current) {
            const auto [from, to] = ranges.front();
            if (from < 0) { // the last "to" bytes
                length = std::min(size, static_cast<std::size_t>(to));
                first = size - length;
            } else {
                first = static_cast<std::size_t>(from);
                const std::size_t last = to < 0 ? size - 1 : std::min(size - 1, static_cast<std::size_t>(to));
                length = first < size && last >= first ? last - first + 1 : 0;
            }
            if (length == 0) {
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                return Reply::Json(res, Reply::Refusal({"The range is outside the file."}), 416);
            }
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                std::to_string(first + length - 1) + "/" +
                                                std::to_string(size));
        }
        // Several ranges at once are answered with the whole file, which the standard allows.
        res.set_content_provider(
            length, ContentTypeOf(*file),
            [stream, first](std::size_t offset, std::size_t wanted, httplib::DataSink& sink) {
                char buffer[kChunk];
                stream->clear();
                stream->seekg(static_cast<std::streamoff>(first + offset));
                stream->read(buffer, static_cast<std::streamsize>(std::min(wanted, kChunk)));
                const auto got = static_cast<std::size_t>(stream->gcount());
                return got > 0 && sink.write(buffer, got);
            });
    });
}
