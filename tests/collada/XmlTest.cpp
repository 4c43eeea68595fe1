#include "DocumentTest.h"

#include <kestrane/core/logger/Logger.h>

#include <cstring>
#include <future>
#include <limits>

namespace kestrane::test {
namespace {

using collada::COLLADAReader;
using testing::ElementsAre;
using testing::HasSubstr;
using Xml = DocumentTest;

std::string repeated(const std::string& text, int times) {
    std::string all;
    while (times-- > 0)
        all += text;
    return all;
}

std::string nested(const std::string& name, int depth) {
    return repeated('<' + name + '>', depth) + repeated("</" + name + '>', depth);
}

std::string sourceOf(const std::string& numbers) {
    return "<source><float_array count='1000000'>" + numbers + "</float_array></source>";
}

TEST_F(Xml, RefusesWhatIsNotAWellFormedDocumentOfOurVersion) {
    const std::string secret = folder.write("secret.txt", "secret").string();
    const std::string whole = documentOf("");
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"cut short", whole.substr(0, whole.size() - 4)},
        {"mismatched tags", documentOf("<asset></unit>")},
        {"another root", "<node><scene/></node>"},
        {"version 1.5", "<COLLADA xmlns='http://www.collada.org/2008/03/COLLADASchema' "
                        "version='1.5.0'><scene/></COLLADA>"},
        {"an archive", contentsOf(KESTRANE_TEST_MODELS "/Collada/duck.zae")},
        {"an entity", "<!DOCTYPE COLLADA [<!ENTITY a 'aa'><!ENTITY b '&a;&a;'>]>" +
                          documentOf("", "<node name='&b;'/>")},
        {"an outside entity",
         "<!DOCTYPE COLLADA [<!ENTITY a SYSTEM '" + secret + "'>]>" +
             documentOf(
                 "<library_images><image><init_from>&a;</init_from></image></library_images>")},
        {"deep nodes", documentOf("", nested("node", 1025))},
        {"deep unknown elements", documentOf(nested("x", 100000))}};
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(COLLADAReader(folder.write("a.dae", text).string()).loadScene(newScene()));
        EXPECT_THAT(takeLog(), HasSubstr("a.dae. Might not be a collada file."));
    }
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(Xml, PassesOverElementsThatTheSchemaLacks) {
    const std::string longName(5000, 'x');
    const Scene scene = loadText(
        "<" + longName + "/><library_images><image id='i'/></library_images>",
        "<node id='a' " + longName +
            "='1'><x><node id='b'/></x></node>"
            // The children of a technique are free, and may have names of any length.
            "<extra><technique profile='KESTRANE'><" +
            longName + " " + longName + "='1'/><surrounding ref='i'/></technique></extra>");
    EXPECT_TRUE(scene->getNodeByID("a"));
    EXPECT_FALSE(scene->getNodeByID("b"));
    EXPECT_TRUE(scene->getSurrounding());
}

TEST_F(Xml, SavesNoDeeperThanItLoads) {
    const Scene scene = loadText("", nested("node", 1024));
    ASSERT_TRUE(save(scene, folder / "deep.dae"));
    EXPECT_TRUE(load(folder / "deep.dae")->getNodeByID("KRI1023"));

    scene->getNodeByID("KRI1023")->addNode(boost::make_shared<scene::Node>(scene));
    EXPECT_THROW(save(scene, folder / "deep.dae"), std::length_error);
}

TEST_F(Xml, ReadsNumbersHoweverTheyAreSpelledOrInterrupted) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const Scene scene = loadText(meshOf(
        sourceOf("1 <!-- c --> 2<![CDATA[5 3]]>\n\t+4 &#53; .5e1 -INF 1e999 1e-999 junk 7,5")));
    EXPECT_THAT(firstStreamOf(scene).data,
                ElementsAre(1, 25, 3, 4, 5, 5, -infinity, infinity, 0, 0, 7));
}

TEST_F(Xml, KeepsEveryBitOfAFloatArrayThatSpansManyBlocks) {
    std::vector<float> floats{-0.0f, 7.038531e-26f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::max()};
    for (std::uint32_t bits = 1; bits < 0x7F800000; bits += 49999)
        std::memcpy(&floats.emplace_back(), &bits, sizeof bits);
    const Scene scene = loadText(meshOf("<source/>"));
    firstStreamOf(scene).data = floats;

    ASSERT_TRUE(save(scene, folder / "a.dae"));
    const std::vector<float> read = firstStreamOf(load(folder / "a.dae")).data;
    ASSERT_EQ(read.size(), floats.size());
    EXPECT_EQ(std::memcmp(read.data(), floats.data(), floats.size() * sizeof(float)), 0);
}

TEST_F(Xml, KeepsAnyTextAndMendsWhatXmlCannotHold) {
    // The file of an effect is a text that the schema does not check, and that is written as it is.
    const Scene scene = newScene();
    for (const auto& [file, expected] :
         {std::pair{" a\t<b>\n\"c\" &amp; &#38; 'ü' 😀 ", " a\t<b>\n\"c\" &amp; &#38; 'ü' 😀 "},
          {"caf\xE9", "café"},
          {"\x01\xC0\x80", "\uFFFDÀ\xC2\x80"}}) {
        scene->setEffectLibrary({boost::make_shared<scene::Effect>("e", file, "")});
        ASSERT_TRUE(save(scene, folder / "a.dae"));
        EXPECT_EQ(load(folder / "a.dae")->getEffectLibrary().back()->getFilename(), expected);
    }
}

TEST_F(Xml, TakesFileNamesLiterally) {
    const Scene scene = load(workshopFile);
    ASSERT_TRUE(save(scene, folder / "plain.dae", Format::BestSpeed));
    const boost::filesystem::path file = folder / "50%25 #1 [été]?.dae";
    ASSERT_TRUE(save(scene, file, Format::BestSpeed));
    EXPECT_TRUE(is_regular_file(file));
    EXPECT_EQ(linesOf(*load(file)), linesOf(*load(folder / "plain.dae")));
}

TEST_F(Xml, ServesReadersAndWritersOnSeveralThreadsAndLetsThemEndInAnyOrder) {
    // A save gives the ids and names that the schema refuses others, which later saves keep.
    ASSERT_TRUE(save(load(workshopFile), folder / "saved.dae"));
    const std::vector<std::string> expected = linesOf(*load(folder / "saved.dae"));
    // The fixture's console is not for several threads.
    core::logger::Logger::setGlobalActive(false);
    COLLADAReader survivor((folder / "saved.dae").string());
    std::vector<std::future<std::vector<std::string>>> results;
    for (int i = 0; i < 4; ++i)
        results.push_back(
            std::async(std::launch::async, [file = folder / (std::to_string(i) + ".dae")] {
                for (int round = 0; round < 3; ++round)
                    save(load(workshopFile), file);
                return linesOf(*load(file));
            }));
    for (auto& result : results)
        EXPECT_EQ(result.get(), expected);
    core::logger::Logger::setGlobalActive(true);

    const Scene scene = newScene();
    ASSERT_TRUE(survivor.loadScene(scene));
    EXPECT_EQ(linesOf(*scene), expected);
}

} // namespace
} // namespace kestrane::test
