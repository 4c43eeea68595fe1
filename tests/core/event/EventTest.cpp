#include <kestrane/core/event/StringSerialization.h>

#include <gtest/gtest.h>

#include <sstream>

namespace kestrane::core::event {
namespace {

TEST(EventData, CountsEmptyArgumentsAndTrimsEach) {
    const struct {
        const char* data;
        int n;
        const char* argument;
    } cases[] = {{" x , y ", 1, "x"},     {" x , y ", 2, "y"}, {"a,,b", 2, ""},
                 {"a,,b", 3, "b"},        {"a,,b", 4, ""},     {"a", 0, ""},
                 {"a", -1, ""},           {"", 1, ""},         {"a,  ,b", 2, ""},
                 {",\t1 2\r\n", 2, "1 2"}};
    for (const auto& [data, n, argument] : cases)
        EXPECT_EQ(EventData(data).getArg(n), argument) << data << " #" << n;
}

TEST(Event, IsComparedAndShownByTypeAndDataAlone) {
    EXPECT_EQ(Event("Ping", "a", "one"), Event("Ping", "a", "two"));
    EXPECT_NE(Event("Ping", "a"), Event("ping", "a"));
    EXPECT_NE(Event("Ping", "a"), Event("Ping", "b"));

    std::ostringstream text;
    text << Event("SyncScene", "", "id");
    EXPECT_EQ(text.str(), "Event( SyncScene, )");
}

TEST(StringSerialization, SplitsAtTheFirstTwoSeparators) {
    EXPECT_EQ(StringSerialization::toString({"Ping", "a,b", "id"}), "Ping@a,b@id");

    const struct {
        const char *text, *type, *data, *id;
    } cases[] = {{"Ping@a,b@id", "Ping", "a,b", "id"},
                 {"t@d@x@y", "t", "d", "x@y"},
                 {"t@rest", "t", "rest", "rest"},
                 {"all", "all", "all", "all"},
                 {"@@", "", "", ""}};
    for (const auto& [text, type, data, id] : cases) {
        const Event event = StringSerialization::fromString(text);
        EXPECT_EQ(event.getEventType().getID(), type) << text;
        EXPECT_EQ(event.getEventData().getData(), data) << text;
        EXPECT_EQ(event.getUniqueID(), id) << text;
    }
}

} // namespace
} // namespace kestrane::core::event
