// Loading documents against assimp, against each other, and at two sizes.

#include "Documents.h"
#include "Drawing.h"
#include "Harness.h"
#include "Settings.h"

#include <kestrane/collada/COLLADAReader.h>
#include <kestrane/collada/COLLADAWriter.h>
#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/logger/LoggerSetUp.h>
#include <kestrane/scene/SceneManager.h>
#include <support/TemporaryFolder.h>

#include <offscreen/OffscreenContext.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kestrane::benchmarks {

namespace fs = boost::filesystem;
using collada::COLLADAReader;
using collada::COLLADAWriter;

namespace {

constexpr int meshTriangles = 1'000'000;
constexpr int nodeCount = 20'000;
constexpr int geometryCount = 5'000;
constexpr int manySiblings = 100'000;
constexpr int fewSiblings = 10'000;

/// The loading process's name for ModelAndLines.
constexpr char modelAndLines[] = "model-and-lines";

/// What one load cost, as the loading process measured it.
struct Cost {
    double seconds = 0;
    double bytes = 0;
};

/// A figure of /proc/self/status, in bytes.
double statusOf(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ':', 0) == 0)
            return std::stod(line.substr(field.size() + 1)) * 1024;
    return 0;
}

boost::shared_ptr<scene::SceneManager> newScene() {
    constexpr bool networked = false;
    return boost::make_shared<scene::SceneManager>(
        boost::make_shared<core::event::EventManager>(networked),
        scene::SceneManager::UpdateMode::Manual);
}

bool loadWithKestrane(const std::string& file, const boost::shared_ptr<scene::SceneManager>& into) {
    return COLLADAReader(file).loadScene(into);
}

/// The share of a load that no reader through collada-dom can leave out: building and freeing its
/// model of the document, and logging a line for each instance of a geometry, to the reader's file
/// and to the console, each flushed as it is logged. The lines are as long as those of the
/// documents of nodes here.
class ModelAndLines {
public:
    explicit ModelAndLines(const std::string& file) : file_(file) {
        core::logger::setUpLogger(logger_, core::logger::logs::colladaSupport);
        std::ifstream input(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(input), {}};
        constexpr std::string_view instance = "<instance_geometry";
        for (auto at = text.find(instance); at != text.npos; at = text.find(instance, at + 1))
            ++lines_;
    }

    bool operator()() {
        bool read = false;
        {
            COLLADAReader model(file_);
            read = model.loadGeometry() != nullptr;
        }
        for (int line = 0; line < lines_; ++line)
            logger_.log("[INFO] Added instance of geometry cube0 to node node" +
                        std::to_string(line));
        return read;
    }

private:
    std::string file_;
    core::logger::Logger logger_;
    int lines_ = 0;
};

/// Loads in a process of its own, so that each load starts from the same heap.
Cost loadInChild(const std::string& reader, const fs::path& file) {
    int output[2];
    if (pipe(output) != 0)
        throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string fileName = file.string();
    std::vector<char*> arguments{const_cast<char*>(self.c_str()), const_cast<char*>("--load"),
                                 const_cast<char*>(reader.c_str()),
                                 const_cast<char*>(fileName.c_str()), nullptr};
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, self.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        throw std::runtime_error("cannot start a loading process");
    }

    std::string answer;
    char buffer[256];
    for (ssize_t read = 0; (read = ::read(output[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(read));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Cost cost;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(answer.c_str(), "%lf %lf", &cost.seconds, &cost.bytes) != 2)
        throw std::runtime_error(reader + " could not load " + fileName);
    return cost;
}

/// Compares the time and the peak memory of loading `file` with those of assimp.
void compareWithAssimp(const std::string& work, const fs::path& file, Goal timeGoal,
                       std::optional<Goal> memoryGoal, const Settings& settings) {
    std::vector<double> ourBytes;
    std::vector<double> theirBytes;
    const auto run = [&](const char* reader, std::vector<double>& bytes) {
        const Cost cost = loadInChild(reader, file);
        bytes.push_back(cost.bytes);
        return cost.seconds;
    };
    const int rounds = std::max(3, settings.rounds / 3);
    const Comparison time = compare(
        rounds, [&] { return run("kestrane", ourBytes); },
        [&] { return run("assimp", theirBytes); });
    report(work + ": time", Unit::seconds, time, timeGoal);
    if (memoryGoal) {
        report(work + ": peak memory", Unit::bytes, mediansOf(ourBytes, theirBytes), *memoryGoal);
    }
}

void compareSideFilesWithInline(const fs::path& inlineFile, const fs::path& sideFilesFile,
                                const Settings& settings) {
    const auto load = [](const fs::path& file) { return loadInChild("kestrane", file).seconds; };
    const Comparison time = compare(
        std::max(3, settings.rounds / 3), [&] { return load(sideFilesFile); },
        [&] { return load(inlineFile); });
    report("loading the large mesh from side files", Unit::seconds, time, {0.7, 0.5});
}

/// The stages of showing a document, and of saving it again, timed one by one.
struct Stages {
    double load = 0;
    double attach = 0;
    double firstFrame = 0;
    double save = 0;
};

/// Keeps the first frame in `picture`, unless that is empty.
Stages showAndSave(const fs::path& file, const fs::path& copy, const fs::path& picture = {}) {
    Stages stages;
    const auto scene = newScene();
    stages.load = timeOf([&] {
        if (!loadWithKestrane(file.string(), scene))
            throw std::runtime_error("cannot load " + file.string());
    });
    scene->createNewCamera(scene::Camera::Type::Perspective, "", "");
    {
        Screen screen(scene);
        stages.attach = timeOf([&] { screen.attach(); });
        stages.firstFrame = timeOf([&] { screen.showFirstFrame(); });
        if (!picture.empty())
            screen.picture().opaque().save(picture.string());
    }
    stages.save = timeOf([&] {
        const scene::SceneLock lock(*scene);
        if (!COLLADAWriter(copy.string(), COLLADAWriter::FloatArrayFormat::Inline)
                 .saveScene(scene, 0))
            throw std::runtime_error("cannot save " + copy.string());
    });
    return stages;
}

void compareSiblingCounts(const test::TemporaryFolder& folder, const Settings& settings) {
    const fs::path many = folder / "many-siblings.dae";
    const fs::path few = folder / "few-siblings.dae";
    writeSiblingsDocument(many, manySiblings);
    writeSiblingsDocument(few, fewSiblings);

    const offscreen::OffscreenContext context(frameWidth, frameHeight);
    if (!settings.pictures.empty()) {
        fs::create_directories(settings.pictures);
        showAndSave(many, folder / "copy.dae", fs::path(settings.pictures) / "siblings.png");
    }
    std::vector<Stages> manyStages;
    std::vector<Stages> fewStages;
    alternate(
        std::max(3, settings.rounds / 5),
        [&] { manyStages.push_back(showAndSave(many, folder / "copy.dae")); },
        [&] { fewStages.push_back(showAndSave(few, folder / "copy.dae")); });
    const auto each = [](const std::vector<Stages>& all, double Stages::*field) {
        std::vector<double> values;
        for (const Stages& stages : all)
            values.push_back(stages.*field);
        return values;
    };
    for (const auto& [stage, field] : {std::pair("load", &Stages::load),
                                       {"attach", &Stages::attach},
                                       {"first frame", &Stages::firstFrame},
                                       {"save", &Stages::save}})
        report(std::string(stage) + ", 100,000 siblings against 10,000", Unit::seconds,
               mediansOf(each(manyStages, field), each(fewStages, field)), {15, 11});
}

} // namespace

int loadAndMeasure(const std::string& reader, const std::string& file) {
    double seconds = 0;
    double before = 0;
    bool loaded = false;
    if (reader == "assimp") {
        Assimp::Importer importer;
        before = statusOf("VmRSS");
        seconds = timeOf([&] { loaded = importer.ReadFile(file, 0) != nullptr; });
    } else if (reader == modelAndLines) {
        ModelAndLines load(file);
        before = statusOf("VmRSS");
        seconds = timeOf([&] { loaded = load(); });
    } else {
        const auto scene = newScene();
        before = statusOf("VmRSS");
        seconds = timeOf([&] { loaded = loadWithKestrane(file, scene); });
    }
    std::printf("%.9f %.0f\n", seconds, statusOf("VmHWM") - before);
    return loaded ? 0 : 1;
}

void benchmarkLoading(const Settings& settings) {
    const test::TemporaryFolder folder;
    const fs::path mesh = folder / "mesh.dae";
    writeMeshDocument(mesh, *makeTerrain(meshTriangles).mesh);
    compareWithAssimp("loading a mesh of 1,000,000 triangles", mesh, {0.6, 0.4}, Goal{1.0, 0.6},
                      settings);

    const fs::path nodes = folder / "nodes.dae";
    writeNodesDocument(nodes, nodeCount);
    compareWithAssimp("loading 20,000 nodes", nodes, {2, 1}, std::nullopt, settings);
    const Comparison floor = compare(
        std::max(3, settings.rounds / 3), [&] { return loadInChild(modelAndLines, nodes).seconds; },
        [&] { return loadInChild("assimp", nodes).seconds; });
    char line[128];
    std::snprintf(line, sizeof line,
                  "of which collada-dom's model and the log's lines alone: %.2fx assimp's time",
                  floor.ratio());
    note(line);

    const fs::path geometries = folder / "geometries.dae";
    writeGeometriesDocument(geometries, geometryCount);
    compareWithAssimp("loading 5,000 geometries", geometries, {3, 1}, std::nullopt, settings);

    const fs::path sideFiles = folder / "side-files" / "mesh.dae";
    fs::create_directories(sideFiles.parent_path());
    {
        const auto scene = newScene();
        if (!loadWithKestrane(mesh.string(), scene) ||
            !COLLADAWriter(sideFiles.string(), COLLADAWriter::FloatArrayFormat::BestSpeed)
                 .saveScene(scene, 0))
            throw std::runtime_error("cannot write the mesh with side files");
    }
    compareSideFilesWithInline(mesh, sideFiles, settings);

    compareSiblingCounts(folder, settings);
}

} // namespace kestrane::benchmarks
