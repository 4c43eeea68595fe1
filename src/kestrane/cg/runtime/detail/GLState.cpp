#include <kestrane/cg/runtime/detail/GLState.h>

#include <cmath>

namespace kestrane::cg::runtime {

Values GLState::read() const {
    Values values{};
    if (unit)
        glActiveTexture(GL_TEXTURE0 + *unit);
    if (get)
        get(values);
    else if (!set)
        values[0] = glIsEnabled(queries[0]);
    else
        for (std::size_t i = 0; i < queries.size() && queries[i]; ++i)
            glGetDoublev(queries[i], &values[i]);
    if (unit)
        glActiveTexture(GL_TEXTURE0);
    return values;
}

void GLState::write(const Values& values) const {
    if (unit)
        glActiveTexture(GL_TEXTURE0 + *unit);
    if (set)
        set(values);
    else if (values[0] != 0)
        glEnable(queries[0]);
    else
        glDisable(queries[0]);
    if (unit)
        glActiveTexture(GL_TEXTURE0);
}

void GLState::restore(const Values& values) const {
    if (!putBack)
        return write(values);
    if (unit)
        glActiveTexture(GL_TEXTURE0 + *unit);
    putBack(values);
    if (unit)
        glActiveTexture(GL_TEXTURE0);
}

Values overlaid(const Values& values, const Values& others) {
    Values result;
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = std::isnan(values[i]) ? others[i] : values[i];
    return result;
}

void Settings::add(const GLState& state, const Values& values) {
    for (Setting& setting : settings_) {
        if (setting.state == state) {
            setting.values = overlaid(values, setting.values);
            return;
        }
    }
    settings_.push_back({state, values});
}

} // namespace kestrane::cg::runtime
