// Key polls: what a poll sees, and at which tick, at the edges of a poll's 25 ticks. A poll
// that finds nothing due by its end costs its ticks and nothing more; one that has
// anything due takes it exactly where it falls.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/machine.h"

namespace platform {
namespace {

// A script typing a, b, c... at `ticks`, one key at each, and ending at `end_tick`.
Script typing_at(const std::vector<uint64_t>& ticks, uint64_t end_tick) {
    Script script;
    for (const uint64_t tick : ticks) {
        ScriptEvent event;
        event.tick = tick;
        event.bytes = {static_cast<uint8_t>('a' + script.events.size())};
        script.events.push_back(event);
    }
    script.end_tick = end_tick;
    return script;
}

// Polls a recorded run until its script ends: "tick:key" for each key read, the tick it
// ended at, and the recording's lines after its first (where each key went in).
std::string polled(const Script& script) {
    Machine machine;
    auto recording = std::make_unique<std::ostringstream>();
    const std::ostringstream& recorded = *recording;
    machine.set_recorder(std::move(recording), "test");
    machine.set_script(script, true);
    std::string seen;
    try {
        for (int poll = 0; poll < 100; ++poll) {
            if (const auto key = machine.poll_key()) {
                seen += std::to_string(machine.now()) + ":" + static_cast<char>(*key) + " ";
            }
        }
    } catch (const ScriptEnded&) {
        seen += "ended " + std::to_string(machine.now());
    }
    machine.finish();
    std::string lines = recorded.str();
    lines = lines.substr(lines.find('\n') + 1);
    for (char& c : lines) {
        if (c == '\n') c = '|';
    }
    return seen + " / " + lines;
}

TEST(Polls, WhatIsDueByAPollsEndIsTakenThereAndNoSooner) {
    struct Case {
        const char* name;
        std::vector<uint64_t> keys;
        uint64_t end_tick;
        std::string seen;
    };
    // Polls end at 25, 50, 75...: a key due by a poll's end goes in at its own tick, on
    // the poll's way, and the next poll reads it.
    const Case cases[] = {
        {"a key at a poll's end", {50}, 200, "50:a ended 201 / ticks 50|key a|ticks 151|end|"},
        {"a key inside a poll", {40}, 200, "50:a ended 201 / ticks 40|key a|ticks 161|end|"},
        {"a key just after a poll's end",
         {51},
         200,
         "75:a ended 201 / ticks 51|key a|ticks 150|end|"},
        {"a key at the start", {0}, 200, "0:a ended 201 / key a|ticks 201|end|"},
        {"two keys in one poll",
         {26, 50},
         200,
         "50:a 50:b ended 201 / ticks 26|key a|ticks 24|key b|ticks 151|end|"},
        {"the end at a poll's end", {}, 100, "ended 101 / ticks 101|end|"},
        {"the end just before it", {}, 99, "ended 100 / ticks 100|end|"},
        {"the end just after it", {}, 101, "ended 102 / ticks 102|end|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(polled(typing_at(c.keys, c.end_tick)), c.seen) << c.name;
    }
}

TEST(Polls, AKeyTypedOrASignalIsTakenByTheNextPoll) {
    Machine machine;
    EXPECT_FALSE(machine.poll_key());
    const uint8_t typed[] = {'x'};
    machine.type_keys(typed);
    EXPECT_EQ(machine.poll_key(), std::optional<uint8_t>('x'));
    EXPECT_EQ(machine.now(), EMPTY_POLL_TICKS);  // a poll that reads a key costs nothing

    close_on_signals();
    std::raise(SIGTERM);
    EXPECT_THROW(machine.poll_key(), WindowClosed);
    EXPECT_FALSE(machine.poll_key());  // taken once
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) std::signal(signal, SIG_DFL);
}

}  // namespace
}  // namespace platform
