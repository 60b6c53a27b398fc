// The one list of the game's state (game/fields.h), which the state dump and RESTART
// follow, names every field of every part: a field added to a part and forgotten there
// would be neither dumped nor thought about at RESTART.
#include "game/fields.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game_test {
namespace {

// Converts to anything, so a part can be brace-initialised from as many of these as it
// has fields and no more. Used only where nothing is evaluated.
struct AnyField {
    template <class T>
    operator T() const;
};

template <class Part, class... Fields>
constexpr size_t field_count() {
    if constexpr (requires { Part{Fields{}..., AnyField{}}; }) {
        return field_count<Part, Fields..., AnyField>();
    } else {
        return sizeof...(Fields);
    }
}

struct Part {
    std::string name;
    const std::byte* begin;
    size_t size;
    size_t fields;
};

template <class P>
Part part(const char* name, const P& p) {
    return {name, reinterpret_cast<const std::byte*>(&p), sizeof p, field_count<P>()};
}

template <class T>
const void* place(const T& field) {
    return &field;
}
template <class T>
const void* place(const game::ShownSigned<T>& shown) {
    return &shown.field;
}

TEST(StateList, NamesEveryFieldOfEveryPartOnce) {
    platform::Machine machine;
    const auto g = std::make_unique<game::Game>(machine);
    std::vector<const std::byte*> listed;
    game::for_each_field(*g, [&](std::string_view, const auto& field, auto) {
        listed.push_back(static_cast<const std::byte*>(place(field)));
    });
    const Part parts[] = {
        part("random", g->random),
        part("tune", g->tune),
        part("flow", g->flow),
        part("frame", g->frame),
        part("flight", g->flight),
        part("view", g->view),
        part("collision", g->collision),
        part("sweep", g->sweep),
        part("sprite", g->sprite),
        part("stars", g->stars),
        part("projectiles", g->projectiles),
        part("landing", g->landing),
        part("guns", g->guns),
        part("rebound", g->rebound),
        part("crash", g->crash),
        part("missiles", g->missiles),
        part("sparks", g->sparks),
    };
    std::map<const std::byte*, int> times;
    for (const std::byte* field : listed) ++times[field];
    for (const Part& p : parts) {
        size_t named = 0;
        for (const auto& [field, count] : times) {
            if (field < p.begin || field >= p.begin + p.size) continue;
            ++named;
            EXPECT_EQ(count, 1) << p.name << ": a field at offset " << field - p.begin
                                << " stands in the list more than once";
        }
        EXPECT_EQ(named, p.fields)
            << p.name << ": " << p.fields << " fields, " << named << " of them in game/fields.h";
    }
}

}  // namespace
}  // namespace game_test
