#include "DocumentTest.h"

#include <sys/resource.h>

#include <array>
#include <csignal>
#include <regex>
#include <tuple>

namespace kestrane::test {
namespace {

namespace fs = boost::filesystem;
using collada::COLLADAWriter;
using testing::AllOf;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Writer = DocumentTest;

/// Makes writing fail beyond a size, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        const rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    void (*handler_)(int);
    rlimit previous_{};
};

TEST_F(Writer, FailsWithoutASceneOrAPlaceForTheDocument) {
    EXPECT_FALSE(save(nullptr, folder / "a.dae"));
    EXPECT_THAT(takeLog(), HasSubstr("[ERROR] Trying to write a NULL scene."));
    EXPECT_FALSE(save(newScene(), ""));
    EXPECT_THAT(takeLog(), HasSubstr("[COLLADASaver] Could not create ."));

    const Scene scene = load(workshopFile);
    EXPECT_FALSE(save(scene, folder / "missing/a.dae"));
    EXPECT_THROW(save(scene, folder / "missing/a.dae", Format::BestSpeed), fs::filesystem_error);
    EXPECT_FALSE(save(scene, folder / "no extension", Format::BestSpeed));
    EXPECT_THAT(files(), testing::IsEmpty());
}

TEST_F(Writer, SavesASceneThatHasNothing) {
    const Scene scene = newScene();
    scene->setGeometryManager(nullptr);
    scene->setMeterUnit(0.01f);
    scene->setUpAxis(static_cast<scene::UpAxis>(5));
    scene->setInstancedPhysicsScenes({nullptr});
    EXPECT_THAT(
        savedText(scene, Format::BestSpeed),
        AllOf(
            HasSubstr(
                R"(<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1"><asset>)"
                R"(<contributor><author/><authoring_tool>Kestrane COLLADAWriter - ARVEL<)"),
            ContainsRegex(
                "<created>[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}</created>"),
            HasSubstr(R"(<unit meter="0.00999999978" name="meter"/><up_axis/></asset>)"
                      R"(<scene/></COLLADA>)")));
    EXPECT_THAT(takeLog(), HasSubstr("[WARN] Scene has no Geometry Manager. No Geometry saved."));
    EXPECT_EQ(files().size(), 1u);
    // A scene without nodes has no visual scene, which would need one.
    EXPECT_FALSE(scene->getRoot());
    EXPECT_FALSE(load(folder / "saved.dae")->getRoot());
}

TEST_F(Writer, WritesTheFormsThatOtherProgramsAndStoredDocumentsExpect) {
    const std::string text = savedText(load(workshopFile));
    for (
        const char* expected :
        {R"(<profile_COMMON><technique sid="__fxc_remove_profile_COMMON"><constant/></technique></profile_COMMON><extra type="import">)",
         R"(<technique profile="NVIDIA_FXCOMPOSER"><import url="fx/metal.cgfx" profile="cgfx"/>)",
         R"(<surface type="2D"><init_from>brick</init_from><format>R8G8B8</format><size>1024 768 1</size></surface>)",
         R"(<convex_mesh convex_hull_of="tôle__1_"/>)",
         R"(<init_from>textures/brique%20%5B%C3%A9%5D%20100%25.png</init_from>)",
         R"(<init_from>sky.png%3Fa&#38;b</init_from>)",
         R"(source="#uv" set="0"/><input offset="2" semantic="TEXCOORD" source="#uv" set="1"/>)",
         R"(<perspective><xfov>60</xfov><aspect_ratio>1.5</aspect_ratio><znear>0.100000001</znear><zfar>1000</zfar></perspective>)",
         R"(<orthographic><ymag>8</ymag><znear>2</znear><zfar>30</zfar></orthographic>)",
         R"(<point><color>1 0 0</color><linear_attenuation>0.5</linear_attenuation></point>)",
         R"(<translate sid="translation">0 0 0</translate><rotate sid="rotation">1 0 0 0</rotate><scale sid="scale">1 1 1</scale>)",
         R"(<render camera_node="#tripod"/><render camera_node=""/>)",
         R"(<dynamic>false</dynamic><mass>0</mass><instance_physics_material url="#rubber"/><shape>)",
         R"(<ref_attachment rigid_body="base"><translate>1 0 0</translate><rotate>1.5 0 1 0</rotate>)",
         R"(<scene><instance_physics_scene url="#world"/><instance_visual_scene url="#shop"/></scene>)"})
        EXPECT_THAT(text, HasSubstr(expected));
}

TEST_F(Writer, WritesAMatrixOnlyWhereTheThreeStepsCannotSayIt) {
    for (const auto& [steps, isMatrix] :
         {std::pair{"<rotate>1 2 3 0.01</rotate><scale>-1 2 3</scale>", false},
          {"<rotate>0 1 1 180</rotate><scale>1e-8 1 1e8</scale>", false},
          {"<scale>1 2 3</scale><rotate>0 0 1 30</rotate>", true},
          {"<matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 1 1</matrix>", true}}) {
        const Scene scene = loadText("", std::string("<node>") + steps + "</node>");
        EXPECT_EQ(savedText(scene).find("<matrix") != std::string::npos, isMatrix) << steps;
    }
}

TEST_F(Writer, WritesTheRotationsThatItReadAsTheyWereSaveAfterSave) {
    for (const std::string angle : {"15", "-15", "0.01", "90.5", "179.99", "270"}) {
        SCOPED_TRACE(angle);
        folder.write("0.dae", documentOf(R"(
            <library_physics_models><physics_model id="m">
              <rigid_body sid="b"><technique_common><shape>
                <box><half_extents>1 1 1</half_extents></box><rotate>0.2617994 0 0 1</rotate>
              </shape></technique_common></rigid_body>
              <rigid_constraint sid="c"><attachment rigid_body="b"><rotate>1.3 0 1 0</rotate></attachment>
              </rigid_constraint>
            </physics_model></library_physics_models>)",
                                         "<node id='n'><translate>1 2 3</translate>"
                                         "<rotate>0 0 1 " +
                                             angle + "</rotate></node>"));
        for (int save = 1; save <= 5; ++save) {
            const fs::path file = folder / (std::to_string(save) + ".dae");
            ASSERT_TRUE(this->save(load(folder / (std::to_string(save - 1) + ".dae")), file));
            EXPECT_THAT(contentsOf(file),
                        AllOf(HasSubstr("<rotate sid=\"rotation\">0 0 1 " + angle + "</rotate>"),
                              HasSubstr("<rotate>0.2617994 0 0 1</rotate>"),
                              HasSubstr("<rotate>1.3 0 1 0</rotate>")))
                << save;
        }
    }
}

TEST_F(Writer, WritesTheSameRotationOfATurnedNodeSaveAfterSave) {
    const Scene scene = loadText("", "<node id='n'/>");
    scene->getNodeByID("n")->setRotation(
        Eigen::Affine3f(Eigen::AngleAxisf(0.3f, Eigen::Vector3f(1, 2, 3).normalized())).matrix());
    const std::regex rotate(R"(<rotate sid="rotation">[^<]*</rotate>)");
    const auto rotationIn = [&](const fs::path& file) {
        std::smatch match;
        const std::string text = contentsOf(file);
        return std::regex_search(text, match, rotate) ? match.str() : "";
    };

    ASSERT_TRUE(save(scene, folder / "0.dae"));
    const std::string first = rotationIn(folder / "0.dae");
    EXPECT_THAT(first,
                ContainsRegex(R"(>0.26726[0-9]* 0.53452[0-9]* 0.80178[0-9]* 17.188[0-9]*<)"));
    for (int save = 1; save <= 5; ++save) {
        const fs::path file = folder / (std::to_string(save) + ".dae");
        ASSERT_TRUE(this->save(load(folder / (std::to_string(save - 1) + ".dae")), file));
        EXPECT_EQ(rotationIn(file), first) << save;
    }
}

TEST_F(Writer, GeneratesIdsThatTheSceneDoesNotUse) {
    const Scene scene = loadText(
        meshOf("<source><float_array count='1'>1</float_array></source><source id='KRIW1'/>"
               "<triangles><input semantic='VERTEX'/></triangles>"),
        "<node id='KRIW3'/>");
    EXPECT_THAT(
        savedText(scene),
        AllOf(HasSubstr(R"(<source id="KRIW0" name="Kestrane_stream"><float_array id="KRIW2")"),
              HasSubstr(R"(<vertices id="KRIW5"/>)"),
              HasSubstr(R"(semantic="VERTEX" source="#KRIW5")")));
    EXPECT_EQ(firstStreamOf(scene).id, "KRIW0");
}

TEST_F(Writer, KeepsTheIdsOfArraysThatNoOtherElementHas) {
    const Scene scene = loadText(meshOf("<source id='p'><float_array id='p-array' count='1'>1"
                                        "</float_array></source><source id='q'>"
                                        "<float_array id='q' count='1'>2</float_array></source>"));
    // A host that gives another mesh a copy of a stream gives it the array's id as well.
    auto copy = boost::make_shared<scene::Stream>(firstStreamOf(scene));
    copy->id = "p-copy";
    auto mesh = boost::make_shared<scene::Mesh>("h", "");
    mesh->setStreams({copy});
    scene->getGeometryManager()->addGeometry(mesh);
    const std::string saved = savedText(scene, Format::BestSpeed);
    EXPECT_THAT(saved, AllOf(HasSubstr(R"(<float_array id="p-array" count="1"/>)"),
                             HasSubstr(R"(<accessor count="1" source="p-array.kbf"/>)"),
                             Not(HasSubstr(R"(<float_array id="q")"))));
    EXPECT_EQ(std::regex_search(saved, std::regex(R"(id="p-array".*id="p-array")")), false);
}

TEST_F(Writer, FindsTexturesByIdOrFileNameAndNamesEffectsBesideTheDocument) {
    const Scene scene = load(workshopFile);
    scene->addEffect(
        boost::make_shared<scene::Effect>("near", (folder / "near.cgfx").string(), ""));
    const auto material = boost::make_shared<scene::Material>("m", "near");
    material->addMaterialParameter(
        boost::make_shared<scene::MaterialParameter>("shown", "texture", "sky.png?a&b"));
    material->addMaterialParameter(
        boost::make_shared<scene::MaterialParameter>("odd", "quaternion", "1"));
    material->addMaterialParameter(
        boost::make_shared<scene::MaterialParameter>("lost", "texture", "none.png"));
    scene->setMaterialList({material});

    EXPECT_THAT(savedText(scene),
                AllOf(HasSubstr(R"(<import url="near.cgfx")"), Not(HasSubstr("odd"))));
    EXPECT_THAT(takeLog(), HasSubstr("[DEBUG] Image not in library..."));
    EXPECT_THAT(
        linesAbout(load(folder / "saved.dae"), {"parameter"}),
        ElementsAre("parameter shown texture sky", "parameter lost texture KRI_DEFAULT_IMAGE"));
}

TEST_F(Writer, WritesTheFileOfAnImageAsAUriThatNamesItForEveryReader) {
    // Each file, what we write, and what we read back: the same file, with "/" for "\".
    const std::vector<std::array<std::string, 3>> cases{
        {R"(C:\tex\a b.png)", "file:///C:/tex/a%20b.png", "C:/tex/a b.png"},
        {"d:/a.png", "file:///d:/a.png", "d:/a.png"},
        {"a:b.png", "./a:b.png", "a:b.png"},
        {R"(a:b\c.png)", "./a:b/c.png", "a:b/c.png"},
        {"tex/a:b.png", "tex/a:b.png", "tex/a:b.png"},
        {"/home/u/a b.png", "/home/u/a%20b.png", "/home/u/a b.png"},
        {"tex/100%41.png", "tex/100%2541.png", "tex/100%41.png"},
        {R"(\\server\share\a.png)", "//server/share/a.png", "//server/share/a.png"},
        // A URI of another scheme names no file here, and stays one.
        {"http://host/tex/a.png", "http://host/tex/a.png", "http://host/tex/a.png"}};
    const Scene scene = newScene();
    std::vector<boost::shared_ptr<scene::Image>> images;
    for (std::size_t i = 0; i < cases.size(); ++i)
        images.push_back(boost::make_shared<scene::Image>("i" + std::to_string(i), cases[i][0],
                                                          "i" + std::to_string(i)));
    scene->setImageLibrary(images);

    const std::string text = savedText(scene);
    const Scene again = load(folder / "saved.dae");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i][0]);
        EXPECT_THAT(text, HasSubstr("<init_from>" + cases[i][1] + "</init_from>"));
        EXPECT_EQ(again->getImageByID("i" + std::to_string(i))->getFilename(), cases[i][2]);
    }
}

TEST_F(Writer, LeavesOutWithAWarningASamplerThatNamesNoSourceAndItsChannels) {
    const Scene scene = loadText(
        "<library_animations><animation id='a'><source id='t'><float_array count='1'>0"
        "</float_array></source><sampler id='kept'><input semantic='INPUT' source='#t'/>"
        "<input semantic='OUTPUT' source='#none'/></sampler><sampler id='lost'><input "
        "semantic='INPUT' source='#none'/><input semantic='OUTPUT' source='#gone'/></sampler>"
        "<channel source='#lost' target='n/translate.Y'/><channel source='#kept' "
        "target='n/translate.X'/></animation><animation id='b'><sampler id='alone'><input "
        "semantic='INPUT' source='#none'/></sampler><channel source='#alone' "
        "target='n/translate.Z'/>"
        "</animation></library_animations>",
        "<node id='n'><translate sid='translate'>0 0 0</translate></node>");
    EXPECT_THAT(savedText(scene),
                AllOf(HasSubstr(R"(<sampler id="kept"><input semantic="INPUT" source="#t"/>)"
                                R"(</sampler><channel source="#kept" target="n/translate.X"/>)"
                                R"(</animation></library_animations>)"),
                      Not(HasSubstr("lost")), Not(HasSubstr("alone"))));
    const std::string log = takeLog();
    EXPECT_THAT(log, AllOf(HasSubstr("[WARN] Sampler lost of animation a has no source."),
                           HasSubstr("[WARN] Sampler alone of animation b has no source.")));
    EXPECT_THAT(linesAbout(load(folder / "saved.dae"), {"animation", "channel"}),
                ElementsAre("animation a - [] n translate.X", "channel kept n/translate.X"));
}

/// The optics of the one camera "c" of a document, as a save of `scene` writes them.
std::string writtenOptics(const std::string& text) {
    std::smatch optics;
    std::regex_search(text, optics,
                      std::regex("<technique_common>(<(perspective|orthographic)>.*?)"
                                 "<znear"));
    return optics[1];
}

std::string cameraOf(const std::string& projection) {
    return "<library_cameras><camera id='c'><optics><technique_common>" + projection +
           "<znear>1</znear><zfar>9</zfar></" + projection.substr(1, projection.find('>') - 1) +
           "></technique_common></optics></camera></library_cameras>";
}

TEST_F(Writer, WritesTheOpticsOfACameraAsTheyWereGivenWithTheirSids) {
    for (
        const auto& [given, written, field] :
        std::vector<std::tuple<std::string, std::string, float>>{
            {R"(<perspective><xfov sid="xfov">45</xfov><aspect_ratio>1.5</aspect_ratio>)",
             R"(<perspective><xfov sid="xfov">45</xfov><aspect_ratio>1.5</aspect_ratio>)", 30},
            {R"(<perspective><yfov sid="YFOV">37.84928</yfov><aspect_ratio sid="ASPECT">1.777778</aspect_ratio>)",
             R"(<perspective><yfov sid="YFOV">37.84928</yfov><aspect_ratio sid="ASPECT">1.777778</aspect_ratio>)",
             37.84928f},
            {"<perspective><xfov>49.13434</xfov><aspect_ratio>1.777778</aspect_ratio>",
             "<perspective><xfov>49.13434</xfov><aspect_ratio>1.777778</aspect_ratio>",
             static_cast<float>(49.13434 / 1.777778)},
            {"<perspective><xfov>50</xfov><yfov>0</yfov>",
             "<perspective><xfov>50</xfov><yfov>0</yfov>", 50},
            {R"(<orthographic><xmag sid="xmag">10</xmag><aspect_ratio>2</aspect_ratio>)",
             R"(<orthographic><xmag sid="xmag">10</xmag><aspect_ratio>2</aspect_ratio>)", 1},
            {"<orthographic><xmag>10</xmag><ymag>0</ymag>",
             "<orthographic><xmag>10</xmag><ymag>0</ymag>", 10},
            // What the schema refuses becomes what it takes, and means the same.
            {"<perspective><xfov>60</xfov><yfov>40</yfov><aspect_ratio>1.5</aspect_ratio>",
             "<perspective><yfov>40</yfov><aspect_ratio>1.5</aspect_ratio>", 40},
            {"<perspective><aspect_ratio>2</aspect_ratio>",
             "<perspective><yfov>45</yfov><aspect_ratio>2</aspect_ratio>", 45}}) {
        SCOPED_TRACE(given);
        const Scene scene = loadText(cameraOf(given));
        ASSERT_EQ(scene->getCameraAt(0)->getYFov(), field);
        EXPECT_EQ(writtenOptics(savedText(scene)), written);
        EXPECT_EQ(load(folder / "saved.dae")->getCameraAt(0)->getYFov(), field);
    }
}

TEST_F(Writer, WritesOpticsThatGiveTheFieldOfViewThatTheHostSet) {
    // The value that made the field of view follows it; values beside it keep what they mean.
    for (const auto& [given, written] : std::vector<std::pair<std::string, std::string>>{
             {R"(<perspective><xfov sid="xfov">45</xfov><aspect_ratio>1.5</aspect_ratio>)",
              R"(<perspective><xfov sid="xfov">30</xfov><aspect_ratio>1.5</aspect_ratio>)"},
             {R"(<perspective><yfov sid="yfov">30</yfov><aspect_ratio>1.5</aspect_ratio>)",
              R"(<perspective><yfov sid="yfov">20</yfov><aspect_ratio>1.5</aspect_ratio>)"},
             {"<perspective><xfov>60</xfov><yfov>40</yfov>",
              "<perspective><xfov>30</xfov><yfov>20</yfov>"},
             {"<perspective><xfov>50</xfov><yfov>0</yfov>",
              "<perspective><xfov>20</xfov><yfov>0</yfov>"},
             {"<perspective><xfov>0</xfov>", "<perspective><yfov>20</yfov>"},
             // An orthographic camera without ymag has the magnification 1, which ymag now says.
             {"<orthographic><xmag>10</xmag>", "<orthographic><xmag>200</xmag><ymag>20</ymag>"},
             {"<orthographic><xmag>10</xmag><aspect_ratio>2</aspect_ratio>",
              "<orthographic><ymag>20</ymag><aspect_ratio>2</aspect_ratio>"}}) {
        SCOPED_TRACE(given);
        const Scene scene = loadText(cameraOf(given));
        scene->getCameraAt(0)->setYFov(20);
        EXPECT_EQ(writtenOptics(savedText(scene)), written);
        EXPECT_EQ(load(folder / "saved.dae")->getCameraAt(0)->getYFov(), 20);
    }

    const Scene scene = newScene();
    scene->createNewCamera(scene::Camera::Type::Orthographic, "c", "");
    scene->getCameraAt(0)->setYFov(20);
    EXPECT_EQ(writtenOptics(savedText(scene)), "<orthographic><ymag>20</ymag>");
}

TEST_F(Writer, KeepsTheUrlOfAVisualSceneInAnotherDocumentWhileTheSceneHasNoNodes) {
    for (const auto& [url, scene] : std::vector<std::pair<std::string, std::string>>{
             {"elsewhere.dae#s",
              R"(<scene><instance_visual_scene url="elsewhere.dae#s"/></scene>)"},
             {"../parts/environment.dae",
              R"(<scene><instance_visual_scene url="../parts/environment.dae"/></scene>)"},
             {"#none", "<scene/>"}}) {
        SCOPED_TRACE(url);
        const Scene loaded = load(folder.write(
            "given.dae",
            "<COLLADA xmlns='http://www.collada.org/2005/11/COLLADASchema' version='1.4.1'>" +
                cameraOf("<perspective><yfov>40</yfov>") + "<scene><instance_visual_scene url='" +
                url + "'/></scene></COLLADA>"));
        EXPECT_THAT(savedText(loaded), AllOf(HasSubstr(R"(<library_cameras><camera id="c">)"),
                                             Not(HasSubstr("library_visual_scenes")),
                                             HasSubstr(scene + "</COLLADA>")));
        EXPECT_THAT(linesAbout(load(folder / "saved.dae"), {"camera"}),
                    ElementsAre("camera c - 0 40 1 9"));

        // A tree of the scene's own is what the scene is now.
        auto root = boost::make_shared<scene::Node>(loaded);
        root->addNode(boost::make_shared<scene::Node>(loaded));
        loaded->setRoot(root);
        EXPECT_THAT(
            savedText(loaded),
            AllOf(HasSubstr("<library_visual_scenes><visual_scene id=\"KRIW"),
                  ContainsRegex("<scene><instance_visual_scene url=\"#KRIW[0-9]+\"/></scene>")));
    }
}

TEST_F(Writer, SkipsAShapeWithoutAFormAndKeepsThoseAfterIt) {
    const Scene scene = load(workshopFile);
    const std::vector<std::string> expected = linesAbout(scene, {"shape"});
    const auto body = scene->getPhysicsModelById("vice")->getRigidBodyById("base");
    auto shapes = body->getShapesLibrary();
    shapes.insert(shapes.begin() + 1, boost::make_shared<scene::PhysicsShape>());
    body->setShapesLibrary(shapes);

    ASSERT_TRUE(save(scene, folder / "a.dae"));
    EXPECT_THAT(takeLog(), HasSubstr("[ERROR] Found Physics Shape with no shape."));
    EXPECT_EQ(linesAbout(load(folder / "a.dae"), {"shape"}), expected);
}

TEST_F(Writer, CompletesSkinsAndConstraintsAsTheSchemaDemandsWithoutLosingWhatTheyHold) {
    const Scene scene = load(incompleteFile);
    const std::vector<std::string> subjects{"skin", "attachment"};
    EXPECT_THAT(linesAbout(scene, subjects),
                ElementsAre("skin [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] no-poses-joints - "
                            "no-poses-joints no-poses-weights [1 2 1] [0 0 0 1 1 1 1 0]",
                            "skin [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] - - - - [] []",
                            "attachment b [1 2 3] [0 0 0]"));

    // An input that a skin lacks names an empty source, and a skin has three sources.
    EXPECT_THAT(
        savedText(scene),
        AllOf(
            HasSubstr(R"(<joints><input semantic="JOINT" source="#no-poses-joints"/>)"
                      R"(<input semantic="INV_BIND_MATRIX" source="#KRIW0"/></joints>)"),
            HasSubstr(R"(<source id="KRIW0"><float_array id="KRIW1" count="0"/>)"
                      R"(<technique_common><accessor count="0" source="#KRIW1" stride="16">)"
                      R"(<param name="TRANSFORM" type="float4x4"/></accessor>)"),
            HasSubstr(R"(<joints><input semantic="JOINT" source="#KRIW2"/>)"
                      R"(<input semantic="INV_BIND_MATRIX" source="#KRIW4"/></joints>)"
                      R"(<vertex_weights count="0"><input offset="0" semantic="JOINT" )"
                      R"(source="#KRIW2"/><input offset="1" semantic="WEIGHT" source="#KRIW6"/>)"),
            HasSubstr(R"(<attachment/>)")));
    EXPECT_THAT(linesAbout(load(folder / "saved.dae"), subjects),
                ElementsAre("skin [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] no-poses-joints KRIW0 "
                            "no-poses-joints no-poses-weights [1 2 1] [0 0 0 1 1 1 1 0]",
                            "skin [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] KRIW2 KRIW4 KRIW2 KRIW6 [] []",
                            "attachment b [1 2 3] [0 0 0]", "attachment - [0 0 0] [0 0 0]"));
}

/// The controller and the stream of a morph that a channel's target names, by the id of the
/// stream or of its array; "-" for none.
std::string morphStreamTargetedBy(const scene::SceneManager& scene, const std::string& target) {
    const std::string id = target.substr(0, target.find('('));
    for (const auto& controller : scene.getControllersLibrary())
        if (const auto& morph = controller->getMorph())
            for (const auto& stream : morph->getStreams())
                if (stream->id == id || stream->arrayID == id)
                    return controller->getID() + ' ' + stream->id;
    return "-";
}

TEST_F(Writer, KeepsAMorphWholeWithTheAnimationOfItsWeights) {
    const std::string positions =
        "<float_array id='%-array' count='3'>0 0 0</float_array><technique_common>"
        "<accessor source='#%-array' count='1' stride='3'><param name='X' type='float'/>"
        "<param name='Y' type='float'/><param name='Z' type='float'/></accessor>"
        "</technique_common>";
    const auto geometry = [&](const std::string& id) {
        return "<geometry id='" + id + "'><mesh><source id='" + id + "-positions'>" +
               std::regex_replace(positions, std::regex("%"), id + "-positions") +
               "</source><vertices id='" + id + "-vertices'><input semantic='POSITION' source='#" +
               id + "-positions'/></vertices></mesh></geometry>";
    };
    const std::string keys =
        "<source id='%-times'><float_array id='%-times-array' count='2'>0 1</float_array>"
        "<technique_common><accessor source='#%-times-array' count='2'/></technique_common>"
        "</source><sampler id='%'><input semantic='INPUT' source='#%-times'/>"
        "<input semantic='OUTPUT' source='#%-times'/></sampler>";
    const Scene scene = loadText(
        "<library_geometries>" + geometry("base") + geometry("smile") + geometry("frown") +
            "</library_geometries><library_controllers><controller id='face'>"
            "<morph source='#base' method='RELATIVE'><source id='face-targets'>"
            "<IDREF_array id='face-targets-array' count='2'>smile frown</IDREF_array>"
            "<technique_common><accessor source='#face-targets-array' count='2'>"
            "<param name='MORPH_TARGET' type='IDREF'/></accessor></technique_common></source>"
            "<source id='face-weights'><float_array id='face-weights-array' count='2'>0.25 1"
            "</float_array><technique_common><accessor source='#face-weights-array' count='2'>"
            "<param name='MORPH_WEIGHT' type='float'/></accessor></technique_common></source>"
            "<targets><input semantic='MORPH_TARGET' source='#face-targets'/>"
            "<input semantic='MORPH_WEIGHT' source='#face-weights'/></targets></morph></controller>"
            "</library_controllers><library_animations><animation id='a'>" +
            std::regex_replace(keys, std::regex("%"), "by-source") +
            std::regex_replace(keys, std::regex("%"), "by-array") +
            "<channel source='#by-source' target='face-weights'/>"
            "<channel source='#by-array' target='face-weights-array'/></animation>"
            "</library_animations>",
        "<node id='n'><instance_controller url='#face'/></node>");

    for (const Format format : everyFormat) {
        SCOPED_TRACE(static_cast<int>(format));
        const Scene again = reloaded(scene, format);
        const auto& morph = again->getControllerById("face")->getMorph();
        ASSERT_TRUE(morph);
        EXPECT_THAT(linesAbout(again, {"morph"}),
                    ElementsAre("morph base RELATIVE [[MORPH_TARGET face-targets] "
                                "[MORPH_WEIGHT face-weights]]"));
        const auto& targets = morph->getTargetsInput(scene::Morph::targetSemantic);
        ASSERT_TRUE(targets);
        EXPECT_TRUE(targets->namesAreIDs);
        EXPECT_THAT(targets->names, ElementsAre("smile", "frown"));
        for (const std::string& target : targets->names)
            EXPECT_TRUE(again->getGeometryManager()->getGeometry(target)) << target;
        EXPECT_THAT(morph->getTargetsInput(scene::Morph::weightSemantic)->data,
                    ElementsAre(0.25f, 1.0f));

        std::vector<std::string> targeted;
        for (const auto& [sampler, target] : again->getAnimationsLibrary().at(0)->getChannelArray())
            targeted.push_back(sampler->getId() + ": " + morphStreamTargetedBy(*again, target));
        EXPECT_THAT(targeted,
                    ElementsAre("by-source: face face-weights", "by-array: face face-weights"));
    }
}

TEST_F(Writer, KeepsAMorphThatLacksWhatTheSchemaDemandsAndCompletesIt) {
    const Scene scene = load(incompleteFile);
    EXPECT_THAT(linesAbout(scene, {"morph"}), ElementsAre("morph g NORMALIZED [[MORPH_WEIGHT w]]"));
    EXPECT_THAT(savedText(scene),
                HasSubstr(R"(<targets><input semantic="MORPH_WEIGHT" source="#w"/>)"
                          R"(<input semantic="MORPH_TARGET" source="#KRIW8"/></targets>)"));
    EXPECT_THAT(linesAbout(load(folder / "saved.dae"), {"morph"}),
                ElementsAre("morph g NORMALIZED [[MORPH_WEIGHT w] [MORPH_TARGET KRIW8]]"));
}

TEST_F(Writer, KeepsTheMorphThatASkinDeforms) {
    const Scene scene = load(fs::path(exportedFolder) / "blend-shape-animated.dae");
    EXPECT_THAT(savedText(scene), HasSubstr(R"(<skin source="#faceShape-morph">)"));
    for (const Scene& loaded : {scene, load(folder / "saved.dae")}) {
        const auto skinned = loaded->getControllerById("faceShape-skin");
        ASSERT_TRUE(skinned);
        EXPECT_EQ(skinned->getSkin()->getSourceController(),
                  loaded->getControllerById("faceShape-morph"));
        // It is drawn on the morph's base.
        EXPECT_EQ(skinned->getSourceGeometry(),
                  loaded->getGeometryManager()->getGeometry("faceShape"));
    }
}

/// The joint and the weight of each influence on each vertex, as the offsets of the skin's
/// inputs say where their indices are in <v>; "-" for a weight that the skin does not give.
std::vector<std::string> influencesOf(const scene::Skin& skin) {
    int tuple = 0;
    for (const std::string& semantic : skin.getVertexWeightsSemantics())
        tuple = std::max(tuple, skin.getVertexWeightsOffset(semantic) + 1);
    const int joint = skin.getVertexWeightsOffset(scene::Skin::jointSemantic);
    const int weight = skin.getVertexWeightsOffset(scene::Skin::weightSemantic);
    const auto& joints = skin.getVertexWeightsInput(scene::Skin::jointSemantic)->names;
    const auto& weights = skin.getVertexWeightsInput(scene::Skin::weightSemantic);
    std::vector<std::string> influences;
    std::size_t first = 0;
    for (const unsigned count : skin.getVCount())
        for (unsigned i = 0; i < count; ++i, first += tuple) {
            const auto index = [&](int offset) { return skin.getV().at(first + offset); };
            std::string influence = joints.at(index(joint)) + ' ';
            if (weight >= 0 && weights && !weights->data.empty())
                influence += std::to_string(weights->data.at(index(weight))).substr(0, 4);
            else
                influence += '-';
            influences.push_back(influence);
        }
    return influences;
}

TEST_F(Writer, KeepsWhatTheIndicesOfTheWeightsOfASkinMean) {
    struct Case {
        const char* inputs;
        const char* count;
        const char* vcount;
        const char* v;
        std::vector<std::string> read;
        std::vector<std::string> saved;
    };
    const std::vector<std::string> swapped{"a 0.75", "b 0.25"};
    for (const auto& [inputs, count, vcount, v, read, saved] : {
             // Each joint of a rigid binding comes back with a weight of 1.
             Case{"<input semantic='JOINT' source='#joints' offset='0'/>",
                  "3",
                  "1 1 1",
                  "1 0 1",
                  {"b -", "a -", "b -"},
                  {"b 1.00", "a 1.00", "b 1.00"}},
             Case{"<input semantic='WEIGHT' source='#weights' offset='0'/>"
                  "<input semantic='JOINT' source='#joints' offset='1'/>",
                  "2", "1 1", "1 0 0 1", swapped, swapped},
             Case{"<input semantic='JOINT' source='#joints' offset='0'/>"
                  "<input semantic='WEIGHT' source='#weights' offset='1'/>"
                  "<input semantic='EXTRA' source='#weights' offset='2'/>",
                  "2", "1 1", "0 1 0 1 0 1", swapped, swapped},
         }) {
        SCOPED_TRACE(inputs);
        const Scene scene = loadText(
            meshOf("") +
            "<library_controllers><controller id='c'><skin source='#g'><source id='joints'>"
            "<Name_array id='joints-array' count='2'>a b</Name_array><technique_common>"
            "<accessor source='#joints-array' count='2'/></technique_common></source>"
            "<source id='weights'><float_array id='weights-array' count='2'>0.25 0.75"
            "</float_array><technique_common><accessor source='#weights-array' count='2'/>"
            "</technique_common></source><joints><input semantic='JOINT' source='#joints'/>"
            "</joints><vertex_weights count='" +
            count + "'>" + inputs + "<vcount>" + vcount + "</vcount><v>" + v +
            "</v></vertex_weights></skin></controller></library_controllers>");
        EXPECT_EQ(influencesOf(*scene->getControllerById("c")->getSkin()), read);
        for (const Format format : everyFormat) {
            SCOPED_TRACE(static_cast<int>(format));
            const Scene again = reloaded(scene, format);
            EXPECT_EQ(influencesOf(*again->getControllerById("c")->getSkin()), saved);
            EXPECT_EQ(again->getControllerById("c")->getSkin()->getV(),
                      scene->getControllerById("c")->getSkin()->getV());
        }
    }
}

TEST_F(Writer, NamesTheJointsOfASkinAsTheDocumentDid) {
    struct Case {
        const char* file;
        bool byID;
        const char* array;
    };
    for (const auto& [file, byID, array] : {
             Case{"skin-joints-by-id.dae", true,
                  R"(<IDREF_array id="arm_skin_joints_array" count="2">shoulder_link elbow_link)"},
             Case{"skin-joints-by-sid.dae", false,
                  R"(<Name_array id="Armature_Bar-skin-joints-array" count="2">Root Tip)"},
         }) {
        SCOPED_TRACE(file);
        const Scene scene = load(fs::path(exportedFolder) / file);
        EXPECT_THAT(savedText(scene), HasSubstr(array));
        for (const Format format : everyFormat) {
            SCOPED_TRACE(static_cast<int>(format));
            const Scene again = reloaded(scene, format);
            const auto joints = again->getControllersLibrary().at(0)->getSkin()->getJointsInput(
                scene::Skin::jointSemantic);
            ASSERT_TRUE(joints);
            EXPECT_EQ(joints->namesAreIDs, byID);
            // The joints by id are nodes whose sids are other texts.
            for (const std::string& name : joints->names)
                EXPECT_EQ(again->getNodeByID(name) != nullptr, byID) << name;
        }
    }
}

TEST_F(Writer, WritesOneWholeDocumentEachTime) {
    const Scene scene = load(workshopFile);
    ASSERT_TRUE(save(scene, folder / "alone.dae", Format::BestSpeed));
    COLLADAWriter writer((folder / "a.dae").string(), Format::BestSpeed);
    ASSERT_TRUE(writer.saveScene(loadText(meshOf("<source/>")), 0));
    ASSERT_TRUE(writer.saveScene(scene, 0));
    EXPECT_EQ(linesOf(*load(folder / "a.dae")), linesOf(*load(folder / "alone.dae")));
}

TEST_F(Writer, LeavesThePreviousFilesAsTheyWereWhenItFails) {
    const Scene previous =
        loadText(meshOf("<source id='a'><float_array count='1'>7</float_array></source>"));
    const Scene next = load(workshopFile);
    ASSERT_TRUE(save(previous, folder / "a.dae", Format::Uncompressed));
    // The third side file cannot be put in place, after two that can.
    create_directory(folder / "a/KRIW2.kbf");
    const auto before = files();

    EXPECT_FALSE(save(next, folder / "a.dae", Format::Uncompressed));
    EXPECT_EQ(files(), before);

    const auto saveWithRoomFor = [&](rlim_t bytes) {
        const FileSizeLimit limit(bytes);
        return save(next, folder / "a.dae", Format::Uncompressed);
    };
    remove(folder / "a/KRIW2.kbf");
    const auto unblocked = files();
    EXPECT_THROW(saveWithRoomFor(150), std::ios_base::failure);
    EXPECT_FALSE(saveWithRoomFor(2000));
    EXPECT_EQ(files(), unblocked);
}

TEST_F(Writer, KeepsTheLinkToADocumentAndItsPermissions) {
    const fs::path file = folder.write("real.dae", "old");
    permissions(file, fs::owner_read | fs::owner_write);
    create_symlink(file, folder / "link.dae");

    ASSERT_TRUE(save(newScene(), folder / "link.dae"));
    EXPECT_TRUE(is_symlink(folder / "link.dae"));
    EXPECT_THAT(contentsOf(file), HasSubstr("<COLLADA"));
    EXPECT_EQ(status(file).permissions(), fs::owner_read | fs::owner_write);
    EXPECT_EQ(files().size(), 2u);
}

} // namespace
} // namespace kestrane::test
