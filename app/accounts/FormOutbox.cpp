#include "accounts/FormOutbox.h"

#include "accounts/FormPost.h"
#include "engine/core/log.h"
#include "engine/core/private_file.h"

#include <nlohmann/json.hpp>

namespace accounts {

FormOutbox::FormOutbox(slate::Engine& engine) : engine_(engine), path_(engine.dataDir() / FileName) {
    auto text = slate::files::read(path_);
    if (!text) return;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    bool readable = j.is_object() && j.contains("posts") && j["posts"].is_array();
    if (readable) {
        for (const auto& p : j["posts"]) {
            if (!p.is_object() || !p.contains("url") || !p["url"].is_string() || !p.contains("fields") ||
                !p["fields"].is_array())
                continue;
            Entry e;
            e.url = p["url"].get<std::string>();
            for (const auto& f : p["fields"])
                if (f.is_array() && f.size() == 2 && f[0].is_string() && f[1].is_string())
                    e.fields.emplace_back(f[0].get<std::string>(), f[1].get<std::string>());
            entries_.push_back(std::move(e));
        }
    } else {
        // Keep the unreadable file for a person to look at rather than overwrite it, under a
        // name of its own: an earlier kept copy stays as it is.
        std::string aside = slate::files::keepAside(path_, ".unreadable");
        if (aside.empty()) {
            slate::log::error(
                "The saved forms file could not be read and could not be moved aside; new forms are "
                "not saved over it.");
            locked_ = true;
        } else {
            slate::log::warn("The saved forms file could not be read; it was kept as " + aside + ".");
        }
    }
}

FormOutbox& FormOutbox::Get(slate::Engine& engine) {
    if (auto* o = engine.get<FormOutbox>()) return *o;
    return *engine.add(std::make_unique<FormOutbox>(engine));
}

bool FormOutbox::Keep(const std::string& url, const slate::net::Fields& fields) {
    Entry e{url, fields};
    for (const auto& existing : entries_)
        if (existing == e) return true;
    entries_.push_back(e);
    // Undo the append when the write fails, so that false means the post is not waiting in memory
    // either.
    if (!save()) {
        entries_.pop_back();
        return false;
    }
    slate::log::info(slate::log::format("A form was saved to send later ({0} waiting).",
                                        static_cast<int>(entries_.size())));
    return true;
}

bool FormOutbox::save() {
    if (locked_) return false;
    nlohmann::json posts = nlohmann::json::array();
    for (const auto& e : entries_) {
        nlohmann::json fields = nlohmann::json::array();
        for (const auto& [k, v] : e.fields)
            fields.push_back({k, v});
        posts.push_back({{"url", e.url}, {"fields", fields}});
    }
    nlohmann::json doc = {{"version", 1}, {"posts", posts}};
    std::string err =
        slate::files::writePrivate(path_, doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!err.empty()) {
        slate::log::error("The form could not be saved to send later: " + err);
        return false;
    }
    return true;
}

void FormOutbox::SendPending() {
    if (sending_ || entries_.empty()) return;
    slate::log::info(slate::log::format("Sending {0} saved form(s).", static_cast<int>(entries_.size())));
    sending_ = true;
    sendNext();
}

void FormOutbox::Forget() {
    entries_.clear();
    sending_ = false;
    locked_ = false;
    alive_ = std::make_shared<int>(0);
}

void FormOutbox::sendNext() {
    if (entries_.empty()) {
        sending_ = false;
        return;
    }
    // A copy, because Keep may grow the vector and move its elements while the request is running.
    Entry first = entries_.front();
    SendForm(
        engine_, first.url, first.fields,
        [this, first](const slate::net::HttpResponse& r) {
            if (!r.ok) {
                slate::log::warn("A saved form could not be sent yet: " + PostErrorText(r));
                // The failed entry stays in front, so the next SendPending starts with it again.
                sending_ = false;
                return;
            }
            if (!entries_.empty() && entries_.front() == first) entries_.erase(entries_.begin());
            // The shorter list is saved before the next send starts, so a later launch reading it
            // does not post this entry again.
            save();
            slate::log::info("A saved form was sent.");
            sendNext();
        },
        alive_);
}

} // namespace accounts
