#include "Documents.h"

#include <kestrane/scene/geometry/IMeshPrimitive.h>
#include <kestrane/scene/geometry/Mesh.h>
#include <support/SceneBuilding.h>

#include <boost/filesystem/fstream.hpp>

#include <charconv>
#include <stdexcept>
#include <string>

namespace kestrane::benchmarks {

namespace {

/// A document's text, appended to piece by piece.
class Text {
public:
    Text& operator<<(const std::string& piece) {
        text_ += piece;
        return *this;
    }
    Text& operator<<(const char* piece) {
        text_ += piece;
        return *this;
    }
    Text& operator<<(char piece) {
        text_ += piece;
        return *this;
    }
    Text& operator<<(int number) { return append(number); }
    Text& operator<<(unsigned number) { return append(number); }
    Text& operator<<(std::size_t number) { return append(number); }
    Text& operator<<(float number) { return append(number); }

    template <typename Number>
    Text& list(const std::vector<Number>& numbers) {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (i > 0)
                text_ += ' ';
            append(numbers[i]);
        }
        return *this;
    }

    void save(const boost::filesystem::path& file) const {
        boost::filesystem::ofstream stream(file, std::ios::binary);
        stream.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        if (!stream)
            throw std::runtime_error("cannot write " + file.string());
    }

private:
    template <typename Number>
    Text& append(Number number) {
        char digits[32];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
        text_.append(digits, end);
        return *this;
    }

    std::string text_;
};

void begin(Text& text) {
    text << R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><created>2026-01-01T00:00:00</created><modified>2026-01-01T00:00:00</modified><up_axis>Y_UP</up_axis></asset>
)";
}

void end(Text& text) {
    text << R"(<scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
}

void writeSource(Text& text, const std::string& id, const std::vector<float>& data,
                 const char* names) {
    text << "<source id=\"" << id << "\"><float_array id=\"" << id << "-array\" count=\""
         << data.size() << "\">";
    text.list(data);
    text << "</float_array><technique_common><accessor source=\"#" << id << "-array\" count=\""
         << data.size() / 3 << "\" stride=\"3\">";
    for (const char* name = names; *name; ++name)
        text << "<param name=\"" << std::string(1, *name) << "\" type=\"float\"/>";
    text << "</accessor></technique_common></source>\n";
}

void writeGeometry(Text& text, const std::string& id, const scene::Mesh& mesh) {
    const std::vector<unsigned>& indices = mesh.getPrimitive(0)->getIndexStream();
    text << "<geometry id=\"" << id << "\"><mesh>\n";
    writeSource(text, id + "-positions", test::streamData(mesh, scene::StreamSemantic::Position),
                "XYZ");
    writeSource(text, id + "-normals", test::streamData(mesh, scene::StreamSemantic::Normal),
                "XYZ");
    text << "<vertices id=\"" << id << "-vertices\"><input semantic=\"POSITION\" source=\"#" << id
         << "-positions\"/><input semantic=\"NORMAL\" source=\"#" << id
         << "-normals\"/></vertices>\n<triangles count=\"" << indices.size() / 3
         << "\"><input semantic=\"VERTEX\" source=\"#" << id << "-vertices\" offset=\"0\"/><p>";
    text.list(indices);
    text << "</p></triangles>\n</mesh></geometry>\n";
}

void writeNode(Text& text, const std::string& id, const std::string& geometry, float x, float y) {
    text << "<node id=\"" << id << "\"><translate>" << x << ' ' << y << " 0</translate>"
         << "<instance_geometry url=\"#" << geometry << "\"/></node>\n";
}

/// The cubes of a document stand in rows, two units apart.
constexpr int cubesPerRow = 100;

float columnOf(int cube) {
    return static_cast<float>(2 * (cube % cubesPerRow));
}

float rowOf(int cube) {
    return static_cast<float>(2 * (cube / cubesPerRow));
}

void writeCubeLibrary(Text& text, int count) {
    const auto cube = test::makeCube("cube", 0.5f);
    text << "<library_geometries>\n";
    for (int i = 0; i < count; ++i)
        writeGeometry(text, "cube" + std::to_string(i), *cube);
    text << "</library_geometries>\n";
}

} // namespace

void writeMeshDocument(const boost::filesystem::path& file, const scene::Mesh& mesh) {
    Text text;
    begin(text);
    text << "<library_geometries>\n";
    writeGeometry(text, "mesh", mesh);
    text << "</library_geometries>\n<library_visual_scenes><visual_scene id=\"scene\">"
         << "<node id=\"shape\"><instance_geometry url=\"#mesh\"/></node>"
         << "</visual_scene></library_visual_scenes>\n";
    end(text);
    text.save(file);
}

void writeNodesDocument(const boost::filesystem::path& file, int count) {
    Text text;
    begin(text);
    writeCubeLibrary(text, 1);
    text << "<library_visual_scenes><visual_scene id=\"scene\">\n";
    // A group is a node, and 99 cubes.
    constexpr int groupSize = 100;
    for (int group = 0; group * groupSize < count; ++group) {
        text << "<node id=\"group" << group << "\">\n";
        for (int member = 1; member < groupSize && group * groupSize + member < count; ++member) {
            const int cube = group * (groupSize - 1) + member - 1;
            writeNode(text, "node" + std::to_string(cube), "cube0", columnOf(cube), rowOf(cube));
        }
        text << "</node>\n";
    }
    text << "</visual_scene></library_visual_scenes>\n";
    end(text);
    text.save(file);
}

void writeGeometriesDocument(const boost::filesystem::path& file, int count) {
    Text text;
    begin(text);
    writeCubeLibrary(text, count);
    text << "<library_visual_scenes><visual_scene id=\"scene\">\n";
    for (int cube = 0; cube < count; ++cube)
        writeNode(text, "node" + std::to_string(cube), "cube" + std::to_string(cube),
                  columnOf(cube), rowOf(cube));
    text << "</visual_scene></library_visual_scenes>\n";
    end(text);
    text.save(file);
}

void writeSiblingsDocument(const boost::filesystem::path& file, int count) {
    Text text;
    begin(text);
    writeCubeLibrary(text, 1);
    text << "<library_visual_scenes><visual_scene id=\"scene\"><node id=\"parent\">\n";
    for (int cube = 0; cube < count; ++cube)
        writeNode(text, "node" + std::to_string(cube), "cube0", columnOf(cube), rowOf(cube));
    text << "</node></visual_scene></library_visual_scenes>\n";
    end(text);
    text.save(file);
}

} // namespace kestrane::benchmarks
