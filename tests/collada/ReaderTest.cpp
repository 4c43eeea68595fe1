#include "DocumentTest.h"

#include <support/LogTail.h>

#include <boost/algorithm/string/replace.hpp>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <map>
#include <streambuf>
#include <thread>
#include <tuple>
#include <vector>

namespace kestrane::test {
namespace {

namespace fs = boost::filesystem;
using collada::COLLADAReader;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

class Reader : public DocumentTest {
protected:
    static std::vector<std::string> workshop(const std::vector<std::string>& subjects) {
        return linesAbout(load(workshopFile), subjects);
    }
};

TEST_F(Reader, LeavesTheSceneAloneWithoutADocumentOfExactlyOneScene) {
    const std::string asset = "<asset><unit meter='5'/></asset>";
    const std::pair<boost::filesystem::path, std::string> cases[] = {
        {folder / "missing.dae", "missing.dae. Might not be a collada file."},
        {folder.path(), "[ERROR] Invalid COLLADA input."},
        {folder.write("none.dae", "<COLLADA>" + asset + "</COLLADA>"), "[ERROR] No scene found."},
        {folder.write("two.dae", documentOf(asset + "<scene/>")), "[ERROR] No scene found."}};
    for (const auto& [file, message] : cases) {
        const Scene scene = newScene();
        EXPECT_FALSE(COLLADAReader(file.string()).loadScene(scene)) << file;
        EXPECT_THAT(takeLog(), HasSubstr(message));
        EXPECT_EQ(linesOf(*scene), linesOf(*newScene()));
    }

    EXPECT_FALSE(COLLADAReader(workshopFile).loadScene(nullptr));
    EXPECT_THAT(takeLog(), HasSubstr("[ERROR] Invalid scene manager. (NULL)."));
}

TEST_F(Reader, RestoresTheLocaleAfterOpeningButNotAfterLoading) {
    ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8"));
    COLLADAReader reader(workshopFile);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C.UTF-8");
    reader.loadScene(newScene());
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST_F(Reader, KeepsItsLocaleRulesWhenOpenedOnSeveralThreadsAtOnce) {
    // Opens readers on eight threads while `meanwhile` runs on this one.
    const auto openOnThreads = [](const std::function<void()>& meanwhile) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([] {
                for (int i = 0; i < 20; ++i)
                    COLLADAReader reader(workshopFile);
            });
        meanwhile();
        for (std::thread& thread : threads)
            thread.join();
    };

    ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8"));
    openOnThreads([] {});
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C.UTF-8");

    openOnThreads([&] {
        for (int i = 0; i < 10; ++i)
            COLLADAReader(workshopFile).loadScene(newScene());
    });
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST_F(Reader, TakesTheUnitAndTheUpAxisInAnyCase) {
    for (const auto& [asset, line] :
         {std::pair{"<unit meter='0.01'/><up_axis> z_Up </up_axis>", "scene s - 0.01 2 -"},
          {"<unit/><up_axis>X_UP</up_axis>", "scene s - 1 0 -"},
          {"<up_axis/>", "scene s - 1 1 -"}})
        EXPECT_THAT(linesAbout(loadText(std::string("<asset>") + asset + "</asset>"), {"scene"}),
                    ElementsAre(line));
}

TEST_F(Reader, FitsADefaultCameraToTheScene) {
    const Scene scene = loadText(
        meshOf("<source id='p'><float_array count='6'>0 0 0 3 4 0</float_array>"
               "<technique_common><accessor count='2' stride='3'/></technique_common></source>"
               "<vertices id='v'><input semantic='POSITION' source='#p'/></vertices>"),
        "<node><instance_geometry url='#g'/></node>");
    ASSERT_EQ(scene->getCameraInstanceCount(), 1u);
    EXPECT_FLOAT_EQ(scene->getCameraAt(0)->getZFar(), 50);
    EXPECT_FLOAT_EQ(scene->getCameraAt(0)->getZNear(), 0.005f);
    EXPECT_EQ(loadText("")->getCameraAt(0)->getZFar(), scene::Camera::defaultZFar);
}

TEST_F(Reader, GeneratesIdsThatTheDocumentDoesNotUseAndGoesOnCounting) {
    COLLADAReader reader(
        folder.write("a.dae", documentOf("", "<node/><node id='KRI1'/><node/>")).string());
    for (const auto& expected :
         {std::vector{"KRI0", "KRI1", "KRI2"}, std::vector{"KRI3", "KRI1", "KRI4"}}) {
        const Scene scene = newScene();
        ASSERT_TRUE(reader.loadScene(scene));
        for (unsigned i = 0; i < expected.size(); ++i)
            EXPECT_EQ(scene->getRoot()->getChildNode(i)->getID(), expected[i]);
    }
}

TEST_F(Reader, ReplacesWhatAnEarlierLoadLeftInTheScene) {
    const Scene scene = load(workshopFile);
    ASSERT_TRUE(COLLADAReader(workshopFile).loadScene(scene));
    EXPECT_EQ(linesOf(*scene), linesOf(*load(workshopFile)));
    EXPECT_EQ(scene->getCameraInstanceCount(), 2u);
}

TEST_F(Reader, ReadsTheFileOfAnImageFromAUriOrFromAPath) {
    for (const auto& [given, file] :
         {std::pair{"textures/brique%20%5B%C3%A9%5D%20100%25.png", "textures/brique [é] 100%.png"},
          {"sky.png%3Fa&amp;b", "sky.png?a&b"},
          {"tex/100%41.png", "tex/100A.png"},
          // As exporters write files: the path of a local file, a share of another host's.
          {"file:///C:/maps/wall%2001.png", "C:/maps/wall 01.png"},
          {"file:///R:/tex/a.png", "R:/tex/a.png"},
          {"FILE:/R:/tex/a.png", "R:/tex/a.png"},
          {"file:///home/u/tex/a%20b.png", "/home/u/tex/a b.png"},
          {"file://localhost/home/u/a.png", "/home/u/a.png"},
          {"file://server/share/a.png", "//server/share/a.png"},
          {"file://localhost.example/a.png", "//localhost.example/a.png"},
          {"file://C:/maps/a.png", "C:/maps/a.png"},
          // A first segment with a colon is guarded so that it does not read as a scheme.
          {"./a:b.png", "a:b.png"},
          {"./tex/a.png", "./tex/a.png"},
          // No escape makes a name end early or puts it in another folder.
          {"tex/a%00b.png", "tex/a%00b.png"},
          {"tex/a%2Fb.png", "tex/a%2Fb.png"},
          {"tex/a%2fb%5Cc.png", "tex/a%2fb%5Cc.png"},
          {"tex/%2E%2E%2Fa.png", "tex/..%2Fa.png"},
          // Earlier saves, and other programs, write paths.
          {"textures\\brique [é] 100%.png", "textures\\brique [é] 100%.png"},
          {"maps/100%.png", "maps/100%.png"},
          {"maps/a%2.png", "maps/a%2.png"},
          {"sky.png?a&amp;b", "sky.png?a&b"}}) {
        SCOPED_TRACE(given);
        const Scene scene = loadText(std::string("<library_images><image id='i'><init_from>") +
                                     given + "</init_from></image></library_images>");
        EXPECT_EQ(scene->getImageByID("i")->getFilename(), file);
    }
}

TEST_F(Reader, FindsTheFileOfAnImageBesideTheDocumentOrWhereItsPathSaysAfterASaveToo) {
    const fs::path absolute = folder.write("maps/a b.png", "");
    for (const char* name :
         {"R:/tex/a.png", "a:b.png", "raw/100%41.png", "both/100%41.png", "both/100A.png"})
        folder.write(name, "");
    const std::map<std::string, std::string> given{
        {"absolute", "file://" + boost::replace_all_copy(absolute.string(), " ", "%20")},
        {"drive", "file:///R:/tex/a.png"},
        {"colon", "./a:b.png"},
        // As earlier versions wrote a name: raw. The decoded name comes first where it is there.
        {"raw", "raw/100%41.png"},
        {"both", "both/100%41.png"}};
    std::string images = "<library_images>";
    for (const auto& [id, uri] : given)
        images += "<image id='" + id + "'><init_from>" + uri + "</init_from></image>";
    const Scene scene = load(folder.write("given.dae", documentOf(images + "</library_images>")));

    const std::map<std::string, fs::path> expected{{"absolute", absolute},
                                                   {"drive", folder / "R:/tex/a.png"},
                                                   {"colon", folder / "a:b.png"},
                                                   {"raw", folder / "raw/100%41.png"},
                                                   {"both", folder / "both/100A.png"}};
    const auto expectFound = [&](const Scene& loaded) {
        for (const auto& [id, file] : expected) {
            const fs::path name = loaded->getImageByID(id)->getFilename();
            const fs::path found = name.is_absolute() ? name : folder.path() / name;
            EXPECT_TRUE(fs::exists(found) && fs::equivalent(found, file)) << id << ": " << name;
        }
    };
    expectFound(scene);
    ASSERT_TRUE(save(scene, folder / "saved.dae"));
    expectFound(load(folder / "saved.dae"));
}

TEST_F(Reader, ReadsImagesEffectsAndMaterials) {
    EXPECT_THAT(
        workshop({"image", "effect", "material", "parameter"}),
        ElementsAre("image brick brick textures\\brique [é] 100%.png", "image sky sky sky.png?a&b",
                    "effect defaultEffect defaultEffect default.cgfx",
                    "effect metal Bright metal fx/metal.cgfx", "material steel metal Glossy",
                    "parameter tint float3 1 0.5 0.1", "parameter lit bool true",
                    "parameter map texture brick", "parameter lookup fx_sampler2D_common map",
                    "material bois peint defaultEffect -",
                    "material defaultMaterial defaultEffect -"));
}

TEST_F(Reader, ReadsCamerasAndLights) {
    EXPECT_THAT(workshop({"light", "camera"}),
                ElementsAre("light fill - 0 [0.25 0.5 1] [1 0 0] 180 0",
                            "light sun - 1 [1 1 0] [1 0 0] 180 0",
                            "light bulb - 2 [1 0 0] [1 0.5 0] 180 0",
                            "light torch - 3 [0 1 0] [2 0 3] 30 4", "camera eye Eye 0 40 0.1 1000",
                            "camera plan - 1 8 2 30"));

    for (const auto& [projection, field] :
         {std::pair{"<perspective/>", 45},
          {"<perspective><xfov>50</xfov><yfov>0</yfov></perspective>", 50},
          {"<orthographic><xmag>10</xmag></orthographic>", 1},
          {"<orthographic><xmag>10</xmag><ymag>0</ymag><aspect_ratio>2</aspect_ratio></"
           "orthographic>",
           5}}) {
        const Scene scene =
            loadText(std::string("<library_cameras><camera><optics><technique_common>") +
                     projection + "</technique_common></optics></camera></library_cameras>");
        EXPECT_EQ(scene->getCameraAt(0)->getYFov(), field) << projection;
    }
}

TEST_F(Reader, KeepsTheOpticsThatTheDocumentGaveBesideTheFieldOfView) {
    using Given = scene::Camera::GivenOptics;
    using std::nullopt;
    for (
        const auto& [projection, given, sids] :
        std::vector<std::tuple<std::string, Given, std::string>>{
            {R"(<perspective><xfov sid="xfov">45</xfov><aspect_ratio>1.5</aspect_ratio>)",
             {45.0, nullopt, 1.5, 30},
             "xfov"},
            {R"(<perspective><yfov sid="YFOV">37.84928</yfov><aspect_ratio sid="ASPECT">1.777778</aspect_ratio>)",
             {nullopt, 37.84928, 1.777778, 37.84928f},
             "YFOV ASPECT"},
            {"<perspective><xfov>60</xfov><yfov>0</yfov>", {60.0, 0.0, nullopt, 60}, ""},
            {R"(<orthographic><xmag sid="xmag">10</xmag>)", {10.0, nullopt, nullopt, 1}, "xmag"},
            {"<orthographic><ymag>0</ymag><aspect_ratio>2</aspect_ratio>",
             {nullopt, 0.0, 2.0, 0.5f},
             ""}}) {
        SCOPED_TRACE(projection);
        const auto camera =
            loadText("<library_cameras><camera><optics><technique_common>" + projection + "</" +
                     projection.substr(1, projection.find('>') - 1) +
                     "></technique_common></optics></camera></library_cameras>")
                ->getCameraAt(0);
        EXPECT_EQ(camera->getYFov(), given.field);
        EXPECT_EQ(camera->getGivenOptics(), given);
        const bool isOrthographic = camera->getCameraType() == scene::Camera::Type::Orthographic;
        std::string kept;
        for (const char* element :
             {isOrthographic ? "xmag" : "xfov", isOrthographic ? "ymag" : "yfov", "aspect_ratio"})
            if (const std::string sid = camera->getValueSid(element); !sid.empty())
                kept += (kept.empty() ? "" : " ") + sid;
        EXPECT_EQ(kept, sids);
    }
    const Scene scene = newScene();
    scene->createNewCamera(scene::Camera::Type::Perspective, "", "");
    EXPECT_FALSE(scene->getCameraAt(0)->getGivenOptics());
}

TEST_F(Reader, KeepsTheUrlOfAVisualSceneInAnotherDocumentWithoutOpeningIt) {
    for (const auto& [url, kept] : std::vector<std::pair<std::string, std::string>>{
             {"environment.dae#world", "environment.dae#world"},
             {"file:///C:/Projects/parts/environment.dae",
              "file:///C:/Projects/parts/environment.dae"},
             {"#missing", ""},
             {"#s", ""}}) {
        SCOPED_TRACE(url);
        const Scene scene = load(folder.write(
            "given.dae", boost::replace_all_copy(documentOf(""), "url='#s'", "url='" + url + "'")));
        EXPECT_EQ(scene->getExternalVisualScene(), kept);
        EXPECT_EQ(scene->getRoot() != nullptr, url == "#s");
        EXPECT_THAT(takeLog(), testing::Conditional(url == "#s", Not(HasSubstr("no visualScene")),
                                                    HasSubstr("[WARN] COLLADA as no visualScene. "
                                                              "Scene will be empty.")));
        // A later load of a document of its own replaces it.
        ASSERT_TRUE(COLLADAReader(workshopFile).loadScene(scene));
        EXPECT_EQ(scene->getExternalVisualScene(), "");
    }
}

TEST_F(Reader, ReadsPrimitivesInOrderAndConvexMeshesLast) {
    EXPECT_THAT(workshop({"mesh", "primitive", "polygons"}),
                ElementsAre("mesh tôle [1] - corners [[POSITION points -1]]",
                            "primitive front [[VERTEX corners 0] [TEXCOORD uv 2] [TEXCOORD uv 2]] "
                            "[0 9 0 1 9 0 2 9 0 3 9 0 0 9 0 2 9 0 1 9 0]",
                            "polygons [[4 0] [3 12]]",
                            "primitive kestrane_material [[VERTEX corners 0]] [0 1 3]",
                            "primitive back [[VERTEX corners 0]] [3 2 1 0 1 2 3]",
                            "polygons [[4 0] [3 4]]", "mesh hull tôle [1] - []"));
}

TEST_F(Reader, GivesAPolygonOnlyTheCornersWhoseIndicesAreThere) {
    struct Case {
        int offset;
        std::string polylist, polylistIndices, polygons, polygonsIndices;
    };
    for (const auto& [offset, polylist, polylistIndices, polygons, polygonsIndices] :
         {Case{0, "[[4 0] [3 4] [0 7]]", "[0 1 2 3 0 1 2]", "[[3 0] [4 3]]", "[0 1 2 3 0 1 2]"},
          Case{1, "[[3 0] [0 6] [0 6]]", "[0 1 2 3 0 1]", "[[1 0] [2 2]]", "[0 1 3 0 1 2]"},
          Case{-1, "[[0 0] [0 0] [0 0]]", "[]", "[[0 0] [0 0]]", "[]"}}) {
        SCOPED_TRACE(offset);
        const std::string input =
            offset < 0 ? "" : "<input offset='" + std::to_string(offset) + "' source='#none'/>";
        const Scene scene = loadText(
            meshOf("<polylist>" + input + "<vcount>4 4 2</vcount><p>0 1 2 3 0 1 2</p></polylist>" +
                   "<polygons>" + input + "<p>0 1 2</p><p>3 0 1 2</p></polygons>"));
        const std::string inputs = offset < 0 ? "[]" : "[[- - " + std::to_string(offset) + "]]";
        EXPECT_THAT(linesAbout(scene, {"primitive", "polygons"}),
                    ElementsAre("primitive kestrane_material " + inputs + ' ' + polylistIndices,
                                "polygons " + polylist,
                                "primitive kestrane_material " + inputs + ' ' + polygonsIndices,
                                "polygons " + polygons));
    }
}

TEST_F(Reader, TakesNoMoreOfAnArrayThanItDeclaresAndHolds) {
    for (const auto& [array, line] :
         {std::pair{"count='4'>1 2 3 4 5", "stream a 2 2 [] [1 2 3 4] []"},
          {"count='3'>1 2 3 4", "stream a 0 2 [] [] []"},
          {"count='4'>1 2 3", "stream a 1 2 [] [1 2 3] []"},
          {"count='4000000000000'>1 2 3", "stream a 1 2 [] [1 2 3] []"}}) {
        const Scene scene = loadText(meshOf(std::string("<source id='a'><float_array ") + array +
                                            "</float_array><technique_common><accessor count='2' "
                                            "stride='2'/></technique_common></source>"));
        EXPECT_THAT(linesAbout(scene, {"stream"}), ElementsAre(line));
    }
}

TEST_F(Reader, ReadsNodesWithTheirInstancesAndTheEvaluators) {
    const std::string defaults =
        "[[back defaultMaterial] [front defaultMaterial] [kestrane_material defaultMaterial]]";
    EXPECT_THAT(
        workshop({"scene", "render", "node", "view", "shows", "deforms"}),
        ElementsAre("scene shop The workshop 0.01 2 sky", "render post tripod [main overlay] steel",
                    "render post tripod [] -", "render post - [] -",
                    "node arm a Left arm JOINT shop [cast_shadow tools] []",
                    "node hand - - JOINT arm [] [torch]", "node sheared - - NODE shop [] []",
                    "shows tôle [1] [[back steel] [front steel] [kestrane_material bois peint]]",
                    "node skinned - - NODE shop [] []", "deforms bent [arm] " + defaults,
                    "node morphed - - NODE shop [] []", "deforms dented [] " + defaults,
                    "node tripod - - NODE shop [] []", "view KRI1 eye", "view KRI0 plan"));
}

TEST_F(Reader, LetsEachNodeOfAGeometryChangeItsOwnMaterials) {
    const Scene scene = loadText(
        meshOf("<source id='p'><float_array count='9'>0 0 0 1 0 0 0 1 0</float_array>"
               "<technique_common><accessor count='3' stride='3'/></technique_common></source>"
               "<vertices id='v'><input semantic='POSITION' source='#p'/></vertices>"
               "<triangles material='skin' count='1'><input semantic='VERTEX' source='#v' "
               "offset='0'/><p>0 1 2</p></triangles>"),
        "<node id='a'><instance_geometry url='#g'/></node>"
        "<node id='b'><instance_geometry url='#g'/></node>");
    const auto red = boost::make_shared<scene::Material>("red", "defaultEffect");
    scene->addMaterial(red);
    ASSERT_TRUE(scene->getNodeByID("b")->setMaterial(0, 0, red));
    EXPECT_EQ(scene->getNodeByID("b")->getInstanceGeometry(0)->getMaterial("skin"), red);
    EXPECT_EQ(scene->getNodeByID("a")->getInstanceGeometry(0)->getMaterial("skin"),
              scene->getMaterialWithID("defaultMaterial"));
}

TEST_F(Reader, AppliesTransformationsInDocumentOrder) {
    const std::pair<const char*, Eigen::Vector3f> cases[] = {
        {"<translate>1 2 3</translate><rotate>0 0 1 90</rotate><translate>4 0 0</translate>",
         {0, 7, 4}},
        {"<matrix>1 2 3 4 5 6 7 8 9 10 11 12 0 0 0 1</matrix>", {10, 26, 42}},
        {"<scale>2 3 4</scale><scale>5 5</scale>", {2, 3, 4}},
        {"<lookat>5 0 0 0 0 0 0 1 0</lookat>", {6, 1, -1}},
        {"<skew>45 0 1 0 1 0 0</skew>", {2, 1, 1}}};
    for (const auto& [steps, expected] : cases) {
        const Scene scene = loadText("", std::string("<node id='n'>") + steps + "</node>");
        const Eigen::Vector4f moved =
            scene->getNodeByID("n")->getTransformations() * Eigen::Vector4f::Ones();
        EXPECT_TRUE(moved.head<3>().isApprox(expected)) << steps << ": " << moved.transpose();
    }
}

TEST_F(Reader, ReadsControllersAndAnimations) {
    EXPECT_THAT(
        workshop({"controller", "skin", "weights", "morph", "animation", "sampler", "channel"}),
        ElementsAre("controller bent Bent tôle [1] 0",
                    "skin [1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1] joints poses joints weights [1 "
                    "2 1 1] [0 0 0 1 1 1 1 0 -1 0]",
                    "weights [[JOINT 0] [WEIGHT 1]]", "controller dented - tôle [1] 1",
                    "morph tôle [1] RELATIVE [[MORPH_TARGET dents] [MORPH_WEIGHT depths]]",
                    "animation outer - [KRI2] - -", "animation KRI2 Middle [inner] - -",
                    "animation inner - [] arm place.X", "sampler slide INPUT times",
                    "sampler slide OUTPUT times", "sampler slide INTERPOLATION curves",
                    "channel slide arm/place.X"));
    EXPECT_THAT(workshop({"stream"}),
                IsSupersetOf({"stream joints 2 1 [[JOINT name]] [] [arm hand] ids",
                              "stream dents 1 1 [[MORPH_TARGET IDREF]] [] [hull] ids",
                              "stream depths 1 1 [[MORPH_WEIGHT float]] [0.5] []",
                              "stream curves 2 1 [[INTERPOLATION name]] [] [LINEAR STEP]"}));

    const Scene scene = loadText("<library_animations><animation id='a'><channel source='#none' "
                                 "target='Door'/></animation></library_animations>",
                                 "<node id='n' name='Door'/>");
    EXPECT_THAT(linesAbout(scene, {"animation", "channel"}),
                ElementsAre("animation a - [] n Door"));
}

TEST_F(Reader, KeepsTheInputsOfASamplerWhoseSourceIsNotThereWhichASaveLeavesOut) {
    const Scene scene = loadText(
        "<library_animations><animation id='a'><source id='t'><float_array count='1'>0"
        "</float_array></source><sampler id='s'><input semantic='INPUT' source='#t'/>"
        "<input semantic='OUTPUT' source='#none'/><input semantic='INTERPOLATION'/></sampler>"
        "<channel source='#s' target='n/translate.X'/></animation></library_animations>");
    EXPECT_THAT(
        linesAbout(scene, {"sampler"}),
        ElementsAre("sampler s INPUT t", "sampler s OUTPUT -", "sampler s INTERPOLATION -"));
    EXPECT_THAT(savedText(scene),
                HasSubstr(R"(<sampler id="s"><input semantic="INPUT" source="#t"/></sampler>)"));
}

template <typename Record>
std::vector<std::string> idsOf(const std::vector<boost::shared_ptr<Record>>& records) {
    std::vector<std::string> ids;
    for (const auto& record : records)
        ids.push_back(record->getID());
    return ids;
}

TEST_F(Reader, ReadsEveryLibraryOfAKindAndKeepsTheFirstOfRecordsWithOneId) {
    const Scene scene = load(splitFile);
    EXPECT_THAT(takeLog(),
                HasSubstr("[WARN] invalid camera ID (non-unique). Unable to load camera: "));
    EXPECT_THAT(idsOf(scene->getImageLibrary()), ElementsAre("wood-png", "steel-png"));
    EXPECT_THAT(idsOf(scene->getCameraLibrary()), ElementsAre("cam-main", "cam-side"));
    EXPECT_EQ(scene->getCameraByID("cam-main")->getYFov(), 35);
    EXPECT_THAT(idsOf(scene->getLightLibrary()), ElementsAre("key-light", "fill-light"));
    EXPECT_THAT(idsOf(scene->getEffectLibrary()),
                ElementsAre("defaultEffect", "wood-fx", "steel-fx"));
    EXPECT_THAT(linesAbout(scene, {"material"}),
                ElementsAre("material wood-mat wood-fx -", "material steel-mat steel-fx -",
                            "material defaultMaterial defaultEffect -"));
    EXPECT_THAT(idsOf(scene->getControllersLibrary()), ElementsAre("plank-skin", "plank-morph"));
    EXPECT_THAT(idsOf(scene->getAnimationsLibrary()), ElementsAre("bone-anim", "plank-anim"));
    EXPECT_THAT(idsOf(scene->getPhysicsMaterialLibrary()), ElementsAre("wood-phys", "steel-phys"));
    EXPECT_THAT(idsOf(scene->getPhysicsModelLibrary()), ElementsAre("plank-model", "floor-model"));
    EXPECT_THAT(idsOf(scene->getPhysicsSceneLibrary()),
                ElementsAre("shed-physics", "floor-physics"));
    EXPECT_THAT(idsOf(scene->getInstancedPhysicsScenes()),
                ElementsAre("shed-physics", "floor-physics"));

    for (const Format format : {Format::Inline, Format::BestCompression}) {
        ASSERT_TRUE(save(scene, folder / "a.dae", format));
        EXPECT_EQ(linesOf(*load(folder / "a.dae")), linesOf(*scene));
    }
}

TEST_F(Reader, ReadsPhysics) {
    const std::string plain = " 0 -1 -1 [0 0 0] [0 0 0] []";
    testing::internal::CaptureStdout();
    const auto lines = workshop({"physics", "body", "shape", "constraint", "attachment", "moves",
                                 "constrains", "simulated"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ID: screw, screw\n");
    EXPECT_THAT(lines,
                ElementsAre("physics material [rubber Rubber 0.75 0.5 0.25]",
                            "body base Base 0 0 [rubber Rubber 0.75 0.5 0.25]",
                            "shape [plane [0 1 0 2]] -" + plain,
                            "shape [box [1 2 3]] - 1 3 4 [1 2 0] [0 0 1.5] [ice - 0.125 0 0]",
                            "shape [sphere 5] -" + plain, "shape [3 1 [2 3]] -" + plain,
                            "shape [4 1 [2 3] [4 5]] -" + plain, "shape [5 6 [7 8]] -" + plain,
                            "shape [6 5 [4 3] [2 1]] -" + plain, "body jaw - 1 -1 []",
                            "shape [] hull" + plain,
                            "constraint screw Screw 0 1 [-1 -2 -3] [0 0 0] [0 0 0] [10 20 30]",
                            "attachment base [1 0 0] [0 1.5 0]", "attachment - [0 0 0] [0 0 0]",
                            "physics scene world - [0 0 -9.5] 0.125", "moves vice jaw hand",
                            "constrains screw s In use", "simulated [world]"));
}

TEST_F(Reader, ReportsWhatItLeavesOutAndTheRestCanBeSaved) {
    const Scene scene = loadText(R"(
        <library_images><image/></library_images>
        <library_effects><effect id='e'><extra><technique profile='NVIDIA_FXCOMPOSER'/></extra></effect></library_effects>
        <library_effects><effect id='late'/></library_effects>
        <library_materials>
          <material id='m'><instance_effect url='#e'><technique_hint/></instance_effect></material>
          <material id='m'/><material id='bare'/><material/>
          <material id='unmapped'><instance_effect url='#late'/></material>
        </library_materials>
        <library_materials><material id='second'><instance_effect url='#e'/></material></library_materials>
        <library_cameras>
          <camera/><camera><optics/></camera>
          <camera><optics><technique_common><perspective/><orthographic/></technique_common></optics></camera>
        </library_cameras>
        <library_lights>
          <light/><light><technique_common/></light><light><technique_common><spot/></technique_common></light>
        </library_lights>
        <library_geometries>
          <geometry id='curve'><spline/></geometry><geometry id='void'/>
          <geometry id='lost'><convex_mesh convex_hull_of='nothing'/></geometry>
          <geometry id='lump'><convex_mesh><polylist/></convex_mesh></geometry>
        </library_geometries>
        <library_geometries><geometry id='g'><mesh>
          <source/><lines/><linestrips/><trifans/><tristrips/><triangles/><polygons><p>1 2 3</p></polygons>
          <polylist><input offset='1' source='#none'/><vcount>4000000000 3</vcount><p>1 2 3</p></polylist>
        </mesh></geometry></library_geometries>
        <library_controllers><controller/><controller id='c'><skin/></controller></library_controllers>
        <library_physics_materials><physics_material/></library_physics_materials>
        <library_physics_models><physics_model id='p'>
          <rigid_body/><rigid_constraint/>
          <rigid_body sid='b'><technique_common><mass_frame/><shape/><shape><box/></shape></technique_common></rigid_body>
        </physics_model></library_physics_models>
        <library_physics_scenes><physics_scene>
          <instance_physics_model/>
          <instance_physics_model url='#p'>
            <instance_rigid_body/><instance_rigid_body body='b'/><instance_rigid_constraint/>
          </instance_physics_model>
        </physics_scene></library_physics_scenes>)",
                                 R"(
        <node>
          <lookat/><matrix/><instance_node/><instance_camera/><instance_light/><instance_geometry/>
          <instance_controller url='#c'/>
          <instance_geometry url='#g'><bind_material><technique_common>
            <instance_material target='#nowhere'/>
          </technique_common></bind_material></instance_geometry>
        </node>)");

    const std::string log = takeLog();
    for (const char* message : {"found invalid framework effect. Effect ID: e",
                                "invalid material ID (non-unique).",
                                "Found a Material, bare that instantiates a non existent effect.",
                                "Camera has no optics",
                                "Camera Optics do no define",
                                "Missing information on cameras's",
                                "Light has no technique_common",
                                "Missing information on Light's",
                                "Loading of Splines",
                                "Invalid convex_hull_of",
                                "Polylist primitives",
                                "Lines primitives",
                                "Lines Strips primitives",
                                "Trifans primitives",
                                "Tristrips primitives",
                                "Found an invalid controller",
                                "mass_frame detected",
                                "Invalid shape in rigid body",
                                "Instantiating a physics model",
                                "Instatiating a rigid body",
                                "Instatiating a scene node",
                                "Found invalid lookAt transform",
                                "Found invalid matrix transform",
                                "Instance Node Processing",
                                "invalid material ref in instance geometry"})
        EXPECT_THAT(log, HasSubstr(message));
    EXPECT_THAT(linesAbout(scene, {"material"}),
                ElementsAre("material m defaultEffect -", "material unmapped defaultEffect -",
                            "material second defaultEffect -",
                            "material defaultMaterial defaultEffect -"));
    EXPECT_THAT(scene->getGeometryManager()->getIDs(), ElementsAre("curve", "g", "lump"));

    ASSERT_TRUE(save(scene, folder / "saved.dae"));
    const std::vector<std::string> kept{"light",      "controller", "body",   "shape",
                                        "constraint", "node",       "deforms"};
    EXPECT_EQ(linesAbout(load(folder / "saved.dae"), kept), linesAbout(scene, kept));
}

/// Passes what reaches std::cerr on to standard error, and ends the process abruptly, as a crash
/// would, when a text that holds `last` arrives, before that text is passed on.
class CrashingConsole : public std::streambuf {
public:
    explicit CrashingConsole(std::string last) : last_(std::move(last)) {}

protected:
    std::streamsize xsputn(const char* text, std::streamsize size) override {
        if (std::string_view(text, static_cast<std::size_t>(size)).find(last_) !=
            std::string_view::npos)
            std::abort();
        return ::write(STDERR_FILENO, text, static_cast<std::size_t>(size));
    }

    int_type overflow(int_type character) override {
        const char text = traits_type::to_char_type(character);
        return xsputn(&text, 1) == 1 ? character : traits_type::eof();
    }

private:
    std::string last_;
};

using ReaderDeathTest = DocumentTest;

TEST_F(ReaderDeathTest, LeavesEveryLineBeforeACrashInTheLogAndOnTheConsole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string effects = "<library_effects><effect id='unfinished-load'/></library_effects>";
    const auto document = folder.write("unfinished.dae", documentOf(effects));
    const LogTail log("COLLADASupport.log");
    const std::string effectLine = "found invalid framework effect. Effect ID: unfinished-load";

    const auto crashAtTheMaterials = [&] {
        CrashingConsole console("no library of materials");
        std::cerr.rdbuf(&console);
        COLLADAReader(document.string()).loadScene(newScene());
    };
    EXPECT_DEATH(crashAtTheMaterials(), effectLine);
    EXPECT_THAT(log.text(), HasSubstr(effectLine));
}

} // namespace
} // namespace kestrane::test
