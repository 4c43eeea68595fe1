#include "DocumentTest.h"

namespace kestrane::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using Names = DocumentTest;

TEST_F(Names, WritesThoseThatTheSchemaRefusesAsNamesThatItTakes) {
    for (const auto& [given, written] : {std::pair{"plain_name-1.2", "plain_name-1.2"},
                                         {"été", "été"},
                                         {"bois peint", "bois_peint"},
                                         {"tôle [1]", "tôle__1_"},
                                         {"\"&<box-lib>&\"", "___box-lib___"},
                                         {"Array Test 001", "Array_Test_001"},
                                         {"1st", "_1st"},
                                         {"-x", "_-x"},
                                         {".x", "_.x"},
                                         {"a:b", "a_b"},
                                         {"ü😀", "ü_"},
                                         {"caf\xE9", "caf_"}}) {
        SCOPED_TRACE(given);
        const Scene scene = loadText("", "<node id='n'/>");
        const auto node = scene->getNodeByID("n");
        node->setID(given);
        node->setSID(given);
        node->setName(given);
        const std::string w = written;
        EXPECT_THAT(savedText(scene), testing::HasSubstr("<node id=\"" + w + "\" name=\"" + w +
                                                         "\" sid=\"" + w + "\""));
        EXPECT_EQ(node->getID(), given);
    }
}

TEST_F(Names, NeverMakesTwoIdsOne) {
    const Scene scene = loadText("", "<node id='a b'/><node id='a_b'/><node id='a|b'/>"
                                     "<node id='a_b_3'/><node id='a*b'/>");
    ASSERT_TRUE(save(scene, folder / "a.dae"));
    EXPECT_THAT(linesAbout(load(folder / "a.dae"), {"node"}),
                ElementsAre("node a_b_2 - - NODE s [] []", "node a_b - - NODE s [] []",
                            "node a_b_4 - - NODE s [] []", "node a_b_3 - - NODE s [] []",
                            "node a_b_5 - - NODE s [] []", "node camera-node - - NODE s [] []"));
}

/// An animation "a" whose one sampler drives a channel on each target.
std::string animationOf(const std::vector<std::string>& targets) {
    std::string channels;
    for (const std::string& target : targets)
        channels += "<channel source='#a-sampler' target='" + target + "'/>";
    return "<library_animations><animation id='a'>"
           "<source id='a-times'><float_array id='a-times-array' count='1'>0</float_array>"
           "<technique_common><accessor source='#a-times-array' count='1'>"
           "<param name='TIME' type='float'/></accessor></technique_common></source>"
           "<sampler id='a-sampler'><input semantic='INPUT' source='#a-times'/></sampler>" +
           channels + "</animation></library_animations>";
}

TEST_F(Names, MapsTheIdAndSidsOfATargetAndKeepsItsSelector) {
    const std::vector<std::pair<std::string, std::string>> targets{
        {"n1(0)", "n1(0)"},       {"n 2(0)(1)", "n_2(0)(1)"},   {"a b.X", "a_b_2.X"},
        {"a b/t.X", "a_b_2/t.X"}, {"a_b/t.X", "a_b/t.X"},       {"n6/t x.X", "n6/t_x_2.X"},
        {"n6/t_x.X", "n6/t_x.X"}, {"n6/t x(1)", "n6/t_x_2(1)"}, {"./t x", "./t_x_2"}};
    std::vector<std::string> given;
    for (const auto& target : targets)
        given.push_back(target.first);
    const Scene scene =
        loadText(animationOf(given),
                 "<node id='n1'/><node id='n 2'/>"
                 "<node id='a b' name='spaced'><translate sid='t'>1 0 0</translate></node>"
                 "<node id='a_b' name='joined'><translate sid='t'>2 0 0</translate></node>"
                 "<node id='n6'><translate sid='t x'>1 0 0</translate>"
                 "<translate sid='t_x'>0 1 0</translate></node>");
    for (const Format format : everyFormat) {
        SCOPED_TRACE(static_cast<int>(format));
        const std::string text = savedText(scene, format);
        EXPECT_THAT(text, HasSubstr("<node id=\"a_b_2\" name=\"spaced\""));
        EXPECT_THAT(text, HasSubstr("<node id=\"a_b\" name=\"joined\""));
        EXPECT_THAT(text, HasSubstr("<node id=\"n6\" type=\"NODE\">"
                                    "<translate sid=\"t_x_2\">1 0 0</translate>"
                                    "<translate sid=\"t_x\">0 1 0</translate>"));
        std::vector<std::string> saved;
        for (const std::string& line : linesAbout(load(folder / "saved.dae"), {"channel"}))
            saved.push_back(line.substr(line.rfind(' ') + 1));
        std::vector<std::string> expected;
        for (const auto& target : targets)
            expected.push_back(target.second);
        EXPECT_EQ(saved, expected);
    }
}

TEST_F(Names, NeverMakesTwoSidsOne) {
    const std::string box = "<shape><box><half_extents>1 1 1</half_extents></box></shape>";
    const Scene scene = loadText(
        "<library_physics_models><physics_model id='m'>"
        "<rigid_body sid='body 1'><technique_common><mass>1</mass>" +
            box +
            "</technique_common></rigid_body>"
            "<rigid_body sid='body_1'><technique_common><mass>2</mass>" +
            box +
            "</technique_common></rigid_body>"
            "<rigid_constraint sid='c'><ref_attachment rigid_body='body 1'/>"
            "<attachment rigid_body='body_1'><translate>0 1 0</translate></attachment>"
            "<technique_common/></rigid_constraint>"
            "</physics_model></library_physics_models>"
            "<library_physics_scenes><physics_scene id='w'><instance_physics_model url='#m'>"
            "<instance_rigid_body body='body 1' target='#a'><technique_common/>"
            "</instance_rigid_body>"
            "<instance_rigid_body body='body_1' target='#b'><technique_common/>"
            "</instance_rigid_body>"
            "</instance_physics_model></physics_scene></library_physics_scenes>",
        "<node id='a'/><node id='b'/>");
    for (const Format format : everyFormat) {
        SCOPED_TRACE(static_cast<int>(format));
        EXPECT_THAT(linesAbout(reloaded(scene, format), {"body", "attachment", "moves"}),
                    ElementsAre("body body_1_2 - 1 1 []", "body body_1 - 1 2 []",
                                "attachment body_1_2 [0 0 0] [0 0 0]",
                                "attachment body_1 [0 1 0] [0 0 0]", "moves m body_1_2 a",
                                "moves m body_1 b"));
    }
}

TEST_F(Names, WritesTheParameterThatASetparamSetsAsItWasRead) {
    const Scene scene = loadText(
        "<library_effects><effect id='fx'><profile_COMMON><technique sid='t'><constant/>"
        "</technique></profile_COMMON></effect></library_effects>"
        "<library_materials><material id='m'><instance_effect url='#fx'>"
        "<setparam ref='colors[0]'><float3>1 0 0</float3></setparam>"
        "<setparam ref='light.color'><float3>0 1 0</float3></setparam>"
        "<setparam ref='diffuse map'><surface type='2D'><init_from>i</init_from></surface>"
        "</setparam>"
        "<setparam ref='diffuse sampler'><sampler2D><source>diffuse map</source></sampler2D>"
        "</setparam>"
        "</instance_effect></material></library_materials>");
    ASSERT_TRUE(save(scene, folder / "a.dae"));
    EXPECT_THAT(linesAbout(load(folder / "a.dae"), {"parameter"}),
                ElementsAre("parameter colors[0] float3 1 0 0",
                            "parameter light.color float3 0 1 0",
                            "parameter diffuse map texture KRI_DEFAULT_IMAGE",
                            "parameter diffuse sampler fx_sampler2D_common diffuse map"));
}

TEST_F(Names, KeepsTheSidsOfTheValuesThatAnimationsTarget) {
    // Exporters write these for animated lights, cameras and bodies; a default is written for its
    // sid.
    const Scene given = loadText(
        "<library_cameras><camera id='cam'><optics><technique_common><perspective>"
        "<yfov sid='yfov'>40</yfov><znear sid='znear'>0.5</znear><zfar sid='far'>90</zfar>"
        "</perspective></technique_common></optics></camera>"
        "<camera id='top'><optics><technique_common><orthographic>"
        "<ymag sid='ymag'>3</ymag><znear>1</znear><zfar>10</zfar>"
        "</orthographic></technique_common></optics></camera></library_cameras>"
        "<library_lights><light id='sun'><technique_common><directional>"
        "<color sid='color'>1 0.9 0.8</color></directional></technique_common></light>"
        "<light id='lamp'><technique_common><spot><color sid='tint'>1 1 1</color>"
        "<constant_attenuation sid='constant_attenuation'>1</constant_attenuation>"
        "<linear_attenuation>0</linear_attenuation>"
        "<quadratic_attenuation sid='quadratic'>0.5</quadratic_attenuation>"
        "<falloff_angle sid='falloff_angle'>30</falloff_angle>"
        "<falloff_exponent sid='falloff_exponent'>0</falloff_exponent>"
        "</spot></technique_common></light></library_lights>"
        "<library_physics_materials><physics_material id='rubber'><technique_common>"
        "<dynamic_friction>0.5</dynamic_friction><restitution sid='bounce'>0.3</restitution>"
        "<static_friction sid='grip'>0.9</static_friction>"
        "</technique_common></physics_material></library_physics_materials>"
        "<library_physics_models><physics_model id='m'><rigid_body sid='b'><technique_common>"
        "<dynamic sid='dynamic'>true</dynamic><mass sid='mass'>2</mass>"
        "<instance_physics_material url='#rubber'/>"
        "<shape><hollow sid='hollow'>false</hollow><mass sid='shape_mass'>1</mass>"
        "<density sid='density'>3</density><box><half_extents>1 1 1</half_extents></box></shape>"
        "</technique_common></rigid_body></physics_model></library_physics_models>"
        "<library_physics_scenes><physics_scene id='world'><instance_physics_model url='#m'/>"
        "<technique_common><gravity sid='g'>0 -9.8 0</gravity>"
        "<time_step sid='step'>0.02</time_step></technique_common></physics_scene>"
        "</library_physics_scenes>" +
        animationOf({"rubber/bounce", "rubber/grip", "m/b/mass", "m/b/dynamic", "m/b/shape_mass",
                     "m/b/density", "m/b/hollow", "world/g", "world/step", "sun/color",
                     "lamp/tint.R", "lamp/constant_attenuation", "lamp/quadratic",
                     "lamp/falloff_angle", "lamp/falloff_exponent", "cam/yfov", "cam/znear",
                     "cam/far", "top/ymag"}));
    for (const Format format : everyFormat) {
        SCOPED_TRACE(static_cast<int>(format));
        // Save after save, so that what a save writes is also read back.
        EXPECT_THAT(
            savedText(reloaded(given, format), format),
            AllOf(
                HasSubstr("<perspective><yfov sid=\"yfov\">40</yfov>"
                          "<znear sid=\"znear\">0.5</znear><zfar sid=\"far\">90</zfar>"),
                HasSubstr("<orthographic><ymag sid=\"ymag\">3</ymag><znear>1</znear>"),
                HasSubstr("<directional><color sid=\"color\">1 0.9 0.8</color>"),
                HasSubstr("<spot><color sid=\"tint\">1 1 1</color>"
                          "<constant_attenuation sid=\"constant_attenuation\">1"
                          "</constant_attenuation>"
                          "<quadratic_attenuation sid=\"quadratic\">0.5</quadratic_attenuation>"
                          "<falloff_angle sid=\"falloff_angle\">30</falloff_angle>"
                          "<falloff_exponent sid=\"falloff_exponent\">0</falloff_exponent>"),
                HasSubstr("<dynamic_friction>0.5</dynamic_friction>"
                          "<restitution sid=\"bounce\">0.300000012</restitution>"
                          "<static_friction sid=\"grip\">0.899999976</static_friction>"),
                HasSubstr("<dynamic sid=\"dynamic\">true</dynamic><mass sid=\"mass\">2</mass>"),
                HasSubstr("<shape><hollow sid=\"hollow\">false</hollow>"
                          "<mass sid=\"shape_mass\">1</mass><density sid=\"density\">3</density>"),
                HasSubstr("<gravity sid=\"g\">0 -9.8 0</gravity>"
                          "<time_step sid=\"step\">0.0199999996</time_step>")));
    }
}

TEST_F(Names, KeepsEveryReferenceToARenamedObjectWhole) {
    const Scene scene = load(misnamedFile);
    ASSERT_TRUE(save(scene, folder / "a.dae", Format::BestSpeed));
    EXPECT_TRUE(scene->getNodeByID("arm node"));

    EXPECT_THAT(
        linesAbout(load(folder / "a.dae"),
                   {"scene",      "image",     "material",   "parameter", "render", "mesh",
                    "primitive",  "skin",      "node",       "view",      "step",   "shows",
                    "deforms",    "animation", "sampler",    "channel",   "body",   "shape",
                    "attachment", "moves",     "constrains", "simulated"}),
        ElementsAre("scene the_scene The_scene 1 1 wall_texture",
                    "image wall_texture wall_texture maps/wall 01 #2.png",
                    "material bois_peint paint_fx -", "parameter diffuse map texture wall_texture",
                    "parameter diffuse sampler fx_sampler2D_common diffuse map",
                    "material defaultMaterial defaultEffect -",
                    "render final_pass arm_node [front_1] bois_peint",
                    "mesh _1st_mesh - _1st_mesh_vertices [[POSITION _1st_mesh_positions -1]]",
                    "primitive paint_slot [[VERTEX _1st_mesh_vertices 0]] [0 1 2]",
                    "mesh hull_of_1st_mesh _1st_mesh - []",
                    "skin [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] arm_skin_joints arm_skin_poses "
                    "arm_skin_joints arm_skin_weights [1 1 1] [0 0 0 0 0 0]",
                    "node arm_node arm_upper Arm JOINT the_scene [back front_1] [sun_light]",
                    "view main_view main_cam", "step 2 turn_z",
                    "node mesh_node - Mesh NODE the_scene [] []",
                    "shows _1st_mesh [[paint_slot bois_peint]]",
                    "deforms arm_skin [arm_node] [[paint_slot bois_peint]]",
                    "animation arm_turn - [] arm_node turn_z.ANGLE",
                    "sampler arm_turn_sampler INPUT arm_turn_times",
                    "sampler arm_turn_sampler OUTPUT arm_turn_angles",
                    "channel arm_turn_sampler arm_node/turn_z.ANGLE",
                    "body base_body Base_body 1 -1 [rubber_mat - 0.5 0 0]",
                    "shape [] hull_of_1st_mesh 0 -1 -1 [0 0 0] [0 0 0] []",
                    "attachment base_body [0 0 0] [0 0 0]", "attachment base_body [0 0 0] [0 0 0]",
                    "moves the_model base_body mesh_node", "constrains base_hinge hinge_in_use -",
                    "simulated [the_world]"));
    // The joints of the skin are named by the sids of their nodes.
    EXPECT_THAT(linesOf(*load(folder / "a.dae")),
                testing::Contains("stream arm_skin_joints 1 1 [[JOINT name]] [] [arm_upper]"));
}

} // namespace
} // namespace kestrane::test
