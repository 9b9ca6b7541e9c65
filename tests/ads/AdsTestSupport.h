#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backends/headless/Harness.h"

namespace tq::testing {

// A run with the ad SDK started, and a record of when each log line was written.
struct AdsRun {
    explicit AdsRun(HarnessOptions options = {}, bool startSdk = true) : h(options) {
        h.log().setListener([this](const LogLine& line) {
            timed.push_back({h.engine().time().timeSeconds, line.level, line.text});
        });
        if (startSdk) {
            h.services().consent().storeGrantedChoice();
            h.services().ads().initialize(nullptr);
            h.runFrames(1);
            // The start-up completes later; only these frames of it are skipped by the tests.
            while (!h.services().ads().initialized()) h.runFrames(1);
        }
    }
    ~AdsRun() { h.log().setListener(nullptr); }

    struct Timed {
        double atSeconds;
        LogLevel level;
        std::string text;
    };

    template <class T>
    T& add(const std::string& name) {
        return h.engine().createObject(name).addComponent<T>();
    }
    // Captured texts from line `from` on.
    std::vector<std::string> textsFrom(std::size_t from) {
        std::vector<std::string> texts;
        const auto& lines = h.log().lines();
        for (std::size_t i = from; i < lines.size(); ++i) texts.push_back(lines[i].text);
        return texts;
    }
    std::size_t mark() { return h.log().lines().size(); }
    // Game time of the first line with this exact text, or -1.
    double firstAt(const std::string& text) {
        for (const Timed& t : timed) {
            if (t.text == text) return t.atSeconds;
        }
        return -1.0;
    }
    // Texts that begin with one of the prefixes, in order (to read a sequence without the rest).
    std::vector<std::string> only(const std::vector<std::string>& prefixes, std::size_t from = 0) {
        std::vector<std::string> picked;
        for (const std::string& text : textsFrom(from)) {
            for (const std::string& p : prefixes) {
                if (text.rfind(p, 0) == 0) {
                    picked.push_back(p);
                    break;
                }
            }
        }
        return picked;
    }

    Harness h;
    std::vector<Timed> timed;
};

}  // namespace tq::testing
