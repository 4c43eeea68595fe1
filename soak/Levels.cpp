#include "Levels.h"

#include <support/GLNames.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace kestrane::soak {

Level::Level(std::string name, std::string unit, double slack, Judged judged)
    : name_(std::move(name)), unit_(std::move(unit)), slack_(slack), judged_(judged) {}

void Level::add(double seconds, double value) {
    samples_.push_back({seconds, value});
}

Level::Halves Level::halves(double runSeconds) const {
    Halves halves;
    if (samples_.empty())
        return halves;
    halves.start = samples_.front().value;
    std::vector<double> first;
    std::vector<double> second;
    for (const Sample& sample : samples_)
        (sample.seconds < runSeconds / 2 ? first : second).push_back(sample.value);
    const auto judge = [this](std::vector<double>& values) {
        if (values.empty())
            return 0.0;
        if (judged_ == Judged::byHighest)
            return *std::max_element(values.begin(), values.end());
        const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    };
    halves.first = judge(first);
    halves.second = judge(second);
    return halves;
}

bool Level::levelsOff(double runSeconds) const {
    const Halves h = halves(runSeconds);
    const double firstRise = h.first - h.start;
    const double secondRise = h.second - h.first;
    return secondRise <= std::max(slack_, firstRise / 2);
}

std::string Level::summary(double runSeconds) const {
    const Halves h = halves(runSeconds);
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s: %.0f %s at the start, %s %.0f in the first half, %.0f in the second, "
                  "%.0f at the end",
                  name_.c_str(), h.start, unit_.c_str(),
                  judged_ == Judged::byHighest ? "at most" : "typically", h.first, h.second,
                  last());
    return text;
}

double residentMegabytes() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * ::sysconf(_SC_PAGESIZE) / (1 << 20);
}

namespace {

// The driver hands out each kind's names in rising order, so a long run leaves any fixed range
// behind. A name made and deleted at once shows how far the names of its kind reach.

template <typename Make, typename Delete>
GLuint highestName(Make make, Delete remove) {
    GLuint name = 0;
    make(1, &name);
    remove(1, &name);
    return name;
}

GLuint highestList() {
    const GLuint name = glGenLists(1);
    glDeleteLists(name, 1);
    return name;
}

/// Shaders and programs share their names.
GLuint highestShaderOrProgram() {
    const GLuint name = glCreateShader(GL_VERTEX_SHADER);
    glDeleteShader(name);
    return name;
}

} // namespace

GLNameCounts liveGLNames() {
    using test::countGLNames;
    const GLuint shaders = highestShaderOrProgram();
    return {countGLNames(glIsBuffer, highestName(glGenBuffers, glDeleteBuffers)),
            countGLNames(glIsTexture, highestName(glGenTextures, glDeleteTextures)),
            countGLNames(glIsFramebuffer, highestName(glGenFramebuffers, glDeleteFramebuffers)),
            countGLNames(glIsRenderbuffer, highestName(glGenRenderbuffers, glDeleteRenderbuffers)),
            countGLNames(glIsProgram, shaders),
            countGLNames(glIsShader, shaders),
            countGLNames(glIsList, highestList())};
}

std::string GLNameCounts::describe() const {
    std::string text;
    for (const auto& [count, kind] : {std::pair(buffers, "buffers"),
                                      {textures, "textures"},
                                      {framebuffers, "framebuffers"},
                                      {renderbuffers, "renderbuffers"},
                                      {programs, "programs"},
                                      {shaders, "shaders"},
                                      {lists, "display lists"}})
        if (count > 0)
            text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
    return text.empty() ? "none" : text;
}

} // namespace kestrane::soak
