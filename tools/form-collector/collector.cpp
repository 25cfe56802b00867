/*
 * Runs a small HTTP server that keeps form posts for inspection and replies according to a
 * selectable mode. start() binds the port and runs the accept loop on its own thread; each
 * accepted POST body is split into decoded fields, recorded, and only then answered. Handlers and
 * callers share the stored posts, mode, held count and stopping flag under one mutex, and one
 * condition variable announces changes to them. stop() must release held requests before it joins
 * the thread, and the destructor calls it too.
 */
#include "tools/form-collector/collector.h"

#include <httplib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace slate::tools {

namespace {
// Gives 0 to 15, or -1 for a character that is not a hex digit, so the decoder can test both
// digits before it consumes them.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

// Works bytewise and does not check the result for UTF-8. "%4a" becomes 4 * 16 + 10 = 74, the
// letter J. A cut-off or malformed escape such as "%4" or "%zz" stays as literal text.
std::string decodeFormComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits first and decodes afterwards, so an escaped "%26" or "%3D" inside a value cannot act as a
// separator. Order and repeated names are kept. "a=1&&b" gives (a, 1) and (b, empty); the empty
// piece between the ampersands is dropped.
FormFields parseFormBody(std::string_view body) {
    FormFields fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view piece = body.substr(start, end - start);
        if (!piece.empty()) {
            // Only the first '=' separates, so "a=b=c" has the value "b=c".
            std::size_t eq = piece.find('=');
            if (eq == std::string_view::npos)
                fields.emplace_back(decodeFormComponent(piece), "");
            else
                fields.emplace_back(decodeFormComponent(piece.substr(0, eq)),
                                    decodeFormComponent(piece.substr(eq + 1)));
        }
        // When the last piece ends at body.size(), this moves start one past it and ends the loop.
        start = end + 1;
    }
    return fields;
}

std::optional<CollectorMode> parseCollectorMode(std::string_view name) {
    if (name == "ok") return CollectorMode::Ok;
    if (name == "404") return CollectorMode::NotFound;
    if (name == "hang") return CollectorMode::Hang;
    return std::nullopt;
}

FormCollector::FormCollector(CollectorMode mode, std::string outFile)
    : outFile_(std::move(outFile)), mode_(mode) {}

FormCollector::~FormCollector() {
    stop();
}

nlohmann::ordered_json FormCollector::toJson(const Post& post) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    // Each field becomes a two-element array rather than an object key, so repeated names survive.
    for (const auto& [name, value] : post.fields)
        fields.push_back({name, value});
    nlohmann::ordered_json line;
    line["path"] = post.path;
    line["content_type"] = post.contentType;
    line["fields"] = std::move(fields);
    line["raw"] = post.raw;
    return line;
}

void FormCollector::record(Post post) {
    std::lock_guard lock(mutex_);
    if (out_) {
        // Decoded bytes that are not UTF-8 are shown as U+FFFD here; "raw" keeps them exactly.
        std::string line = toJson(post).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // dump() with indent -1 writes one line and escapes line breaks within strings, so this
        // newline alone separates posts.
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out_);
        std::fflush(out_);
    }
    // The post is moved away here, so it has to be serialized first. Whoever waitForPosts() wakes
    // also finds the line already flushed to the file.
    posts_.push_back(std::move(post));
    changed_.notify_all();
}

int FormCollector::start(const std::string& host, int port) {
    // server_ stays set after stop(), so an object that has been stopped cannot be started again.
    if (server_) throw std::runtime_error("form collector already started");
    if (!outFile_.empty()) {
        // Posts carry personal data: the file is private to the user.
        int fd = ::open(outFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) throw std::runtime_error("cannot open " + outFile_ + ": " + std::strerror(errno));
        // On success the stream owns the descriptor, and stop() closes both with one fclose.
        out_ = ::fdopen(fd, "a");
        if (!out_) {
            ::close(fd);
            throw std::runtime_error("cannot open " + outFile_);
        }
    }

    server_ = std::make_unique<httplib::Server>();
    auto answer = [this](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        switch (mode_) {
        case CollectorMode::Ok:
            res.status = 200;
            res.set_content(req.method == "POST" ? "Your response has been recorded.\n"
                                                 : "slate-form-collector is running.\n",
                            "text/plain; charset=utf-8");
            break;
        case CollectorMode::NotFound:
            res.status = 404;
            res.set_content("Not Found\n", "text/plain; charset=utf-8");
            break;
        case CollectorMode::Hang:
            ++held_;
            changed_.notify_all();
            // Waiting gives up the mutex, so other requests, setMode() and stop() can proceed. A
            // mode change does not free a request held here; only stopping_ does.
            changed_.wait(lock, [this] { return stopping_; });
            --held_;
            res.status = 503;
            break;
        }
    };
    // POST bodies are read through a content reader: httplib's ordinary path refuses
    // URL-encoded bodies above 8 KB with 413, and long names must get through.
    server_->Post(R"(.*)", [this, answer](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
        if (req.is_multipart_form_data()) {
            res.status = 415;
            res.set_content("multipart bodies are not supported\n", "text/plain; charset=utf-8");
            return;
        }
        std::string body;
        reader([&](const char* data, size_t len) {
            body.append(data, len);
            return true;
        });
        // Recording comes before the answer, so posts that get a 404 or hang are kept as well.
        // record() has released the mutex by the time answer() locks it.
        record({req.path, req.get_header_value("Content-Type"), parseFormBody(body), body});
        answer(req, res);
    });
    server_->Get(R"(.*)", answer);
    // httplib's default sets SO_REUSEPORT, which lets a second collector bind the same
    // port and silently take half of the posts. SO_REUSEADDR alone still allows a quick
    // restart on a port in TIME_WAIT.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Short keep-alive so stop() is not held up by idle client connections.
    server_->set_keep_alive_timeout(1);

    if (port == 0) {
        // Port 0 lets the system choose a free port, which start() returns.
        port_ = server_->bind_to_any_port(host);
        if (port_ <= 0) throw std::runtime_error("cannot bind to " + host);
    } else {
        if (!server_->bind_to_port(host, port))
            throw std::runtime_error("cannot bind to " + host + ":" + std::to_string(port));
        port_ = port;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The socket already listens (connections queue in its backlog); wait for the accept
    // loop as well so stop() right after start() is well defined.
    for (int i = 0; i < 2000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

void FormCollector::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    // The mutex is free by now: held handlers need it to wake and finish, and the join below would
    // otherwise wait on them forever.
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    // The file is closed after the join, when no handler can still be writing. A second stop()
    // finds no joinable thread and a null file.
    std::lock_guard lock(mutex_);
    if (out_) {
        std::fclose(out_);
        out_ = nullptr;
    }
}

void FormCollector::setMode(CollectorMode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

std::vector<FormCollector::Post> FormCollector::posts() const {
    std::lock_guard lock(mutex_);
    return posts_;
}

bool FormCollector::waitForPosts(std::size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Counts all posts so far, not just new ones, and returns at once if there are enough. On
    // timeout the result is the condition's final value.
    return changed_.wait_for(lock, timeout, [&] { return posts_.size() >= n; });
}

int FormCollector::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

} // namespace slate::tools
