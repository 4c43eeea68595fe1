// A side file from outside, named by a document of our own: its floats are loaded, saved into a
// compressed side file and loaded again, which must give the same floats.

#include <support/Quiet.h>
#include <support/TemporaryFolder.h>

#include <kestrane/collada/COLLADAReader.h>
#include <kestrane/collada/COLLADAWriter.h>
#include <kestrane/scene/Scene.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ios>
#include <string>
#include <vector>

namespace kestrane::fuzz {
namespace {

using Scene = boost::shared_ptr<scene::SceneManager>;
using Format = collada::COLLADAWriter::FloatArrayFormat;

/// A mesh "g" whose one source has a 9 inline and its floats in the side file "a.kbf".
constexpr char document[] =
    "<COLLADA xmlns='http://www.collada.org/2005/11/COLLADASchema' version='1.4.1'>"
    "<library_geometries><geometry id='g'><mesh><source id='p'>"
    "<float_array id='p-array' count='1'>9</float_array>"
    "<technique profile='KestraneBinaryFloat'><accessor source='a.kbf'/></technique>"
    "</source></mesh></geometry></library_geometries>"
    "<library_visual_scenes><visual_scene id='s'/></library_visual_scenes>"
    "<scene><instance_visual_scene url='#s'/></scene></COLLADA>";

/// The folder, with the document whose side file each input stands in for.
const test::TemporaryFolder& folder() {
    static const test::TemporaryFolder instance;
    [[maybe_unused]] static const auto written = instance.write("given.dae", document);
    return instance;
}

Scene load(const boost::filesystem::path& file) {
    auto scene =
        boost::make_shared<scene::SceneManager>(nullptr, scene::SceneManager::UpdateMode::Manual);
    if (!collada::COLLADAReader(file.string()).loadScene(scene))
        fail("The reader refused " + file.string());
    return scene;
}

const std::vector<float>& floatsOf(const Scene& scene) {
    const auto mesh =
        boost::dynamic_pointer_cast<scene::Mesh>(scene->getGeometryManager()->getGeometry("g"));
    if (!mesh || mesh->getStreams().empty())
        fail("The mesh lost its source");
    return mesh->getStreams().front()->data;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

} // namespace
} // namespace kestrane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrane::fuzz;
    quieten();
    const auto& place = folder();
    const auto given = place / "given.dae";
    place.write("given/a.kbf", {reinterpret_cast<const char*>(data), size});

    Scene scene;
    try {
        scene = load(given);
    } catch (const boost::archive::archive_exception&) {
        return 0; // corrupt, which the reader reports so
    } catch (const std::ios_base::failure&) {
        return 0; // a side file that does not decompress
    }
    const std::vector<float> floats = floatsOf(scene);

    const auto saved = place / "saved.dae";
    if (!kestrane::collada::COLLADAWriter(saved.string(), Format::BestSpeed).saveScene(scene, 0))
        fail("The floats could not be saved");
    if (!sameBits(floatsOf(load(saved)), floats))
        fail("The saved side file gives other floats");
    return 0;
}
