#include "DocumentTest.h"

#include <boost/algorithm/string/erase.hpp>

#include <algorithm>

#include <iostream>
#include <stdexcept>

namespace kestrane::test {

namespace fs = boost::filesystem;

DocumentTest::DocumentTest() : console_(std::cerr.rdbuf(&log_)) {}

DocumentTest::~DocumentTest() {
    std::cerr.rdbuf(console_);
}

namespace {

/// The COLLADA documents below a folder, sorted; none if there is no such folder.
std::vector<fs::path> documentsBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder))
        return files;
    for (const fs::path& file : fs::recursive_directory_iterator(folder))
        if (file.extension() == ".dae" || file.extension() == ".DAE")
            files.push_back(file);
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::vector<fs::path> givenDocuments() {
    std::vector<fs::path> files{KESTRANE_SOURCE_DIR "/Data/sample.dae", splitFile, workshopFile,
                                misnamedFile, incompleteFile};
    for (const fs::path& folder : {fs::path(exportedFolder), fs::path(KESTRANE_TEST_MODELS)})
        for (fs::path& file : documentsBelow(folder))
            files.push_back(std::move(file));
    return files;
}

Scene DocumentTest::newScene() {
    return boost::make_shared<scene::SceneManager>(nullptr,
                                                   scene::SceneManager::UpdateMode::Manual);
}

Scene DocumentTest::load(const fs::path& file) {
    Scene scene = newScene();
    if (!collada::COLLADAReader(file.string()).loadScene(scene))
        throw std::runtime_error("The reader refused " + file.string());
    return scene;
}

bool DocumentTest::save(const Scene& scene, const fs::path& file, Format format) {
    return collada::COLLADAWriter(file.string(), format).saveScene(scene, 0);
}

Scene DocumentTest::reloaded(const Scene& scene, Format format, const std::string& file) {
    if (!save(scene, folder / file, format))
        throw std::runtime_error("The scene could not be saved as " + file);
    return load(folder / file);
}

std::string DocumentTest::documentOf(const std::string& libraries, const std::string& nodes) {
    return "<COLLADA xmlns='http://www.collada.org/2005/11/COLLADASchema' version='1.4.1'>" +
           libraries + "<library_visual_scenes><visual_scene id='s'>" + nodes +
           "</visual_scene></library_visual_scenes>"
           "<scene><instance_visual_scene url='#s'/></scene></COLLADA>";
}

std::string DocumentTest::meshOf(const std::string& children) {
    return "<library_geometries><geometry id='g'><mesh>" + children +
           "</mesh></geometry></library_geometries>";
}

Scene DocumentTest::loadText(const std::string& libraries, const std::string& nodes) {
    return load(folder.write("given.dae", documentOf(libraries, nodes)));
}

std::string DocumentTest::savedText(const Scene& scene, Format format) {
    EXPECT_TRUE(save(scene, folder / "saved.dae", format));
    return boost::erase_all_copy(boost::erase_all_copy(contentsOf(folder / "saved.dae"), "\n"),
                                 "\t");
}

std::map<std::string, std::string> DocumentTest::files() const {
    std::map<std::string, std::string> contents;
    for (const fs::path& file : fs::recursive_directory_iterator(folder.path()))
        contents[file.lexically_relative(folder.path()).string()] =
            fs::is_regular_file(file) ? contentsOf(file) : "";
    return contents;
}

std::string DocumentTest::takeLog() {
    std::string text = log_.str();
    log_.str("");
    return text;
}

scene::Stream& firstStreamOf(const Scene& scene) {
    return *dynamic_cast<scene::Mesh&>(*scene->getGeometryManager()->getGeometry("g"))
                .getStreams()
                .at(0);
}

std::vector<std::string> linesAbout(const Scene& scene, const std::vector<std::string>& subjects) {
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(*scene))
        if (std::count(subjects.begin(), subjects.end(), line.substr(0, line.find(' '))))
            lines.push_back(line);
    return lines;
}

} // namespace kestrane::test
