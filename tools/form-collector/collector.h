#pragma once
// A local form service: accepts POSTs of application/x-www-form-urlencoded bodies on
// any path, answers as its mode says, and appends one JSON line per post to a file:
//   {"path":"/forms/x/formResponse","content_type":"...","fields":[["name","value"],...],"raw":"..."}
// The answer is only sent once the line is on disk, so a client that saw the answer
// can read the file at once.
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace slate::tools {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// "+" is a space, "%XX" a byte; a "%" not followed by two hex digits stays as it is.
std::string decodeFormComponent(std::string_view text);
// Splits on "&" (empty pieces skipped) and the first "=" of each piece; a piece
// without "=" is a name with an empty value. Order is kept, duplicates too.
FormFields parseFormBody(std::string_view body);

enum class CollectorMode {
    Ok,       // 200 with a short text body
    NotFound, // 404
    Hang,     // never answers; the request is held until the collector stops
};
std::optional<CollectorMode> parseCollectorMode(std::string_view name); // "ok", "404", "hang"

class FormCollector {
  public:
    struct Post {
        std::string path;
        std::string contentType;
        FormFields fields;
        std::string raw;
    };

    // outFile may be empty: posts are then only kept in memory (posts()).
    explicit FormCollector(CollectorMode mode, std::string outFile = {});
    ~FormCollector(); // stop()
    FormCollector(const FormCollector&) = delete;
    FormCollector& operator=(const FormCollector&) = delete;

    // Binds (port 0 picks a free one), starts serving on a thread and returns the port.
    // Throws std::runtime_error when the port or the output file cannot be opened.
    int start(const std::string& host = "127.0.0.1", int port = 0);
    // Releases held requests, stops serving and joins. Safe to call twice.
    void stop();

    int port() const { return port_; }
    void setMode(CollectorMode mode);
    std::vector<Post> posts() const;
    // Waits until at least n posts arrived (true) or the timeout passed (false).
    bool waitForPosts(std::size_t n, std::chrono::milliseconds timeout) const;
    // Requests currently held by the hang mode.
    int held() const;

    static nlohmann::ordered_json toJson(const Post& post);

  private:
    void record(Post post);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::string outFile_;
    std::FILE* out_ = nullptr;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    CollectorMode mode_;
    bool stopping_ = false;
    int held_ = 0;
    std::vector<Post> posts_;
};

} // namespace slate::tools
