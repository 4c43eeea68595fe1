#include "DocumentTest.h"

namespace kestrane::test {
namespace {

using testing::ElementsAre;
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
                    "material bois_peint paint_fx main_pass",
                    "parameter diffuse_map texture wall_texture",
                    "parameter diffuse_sampler fx_sampler2D_common diffuse_map",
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
