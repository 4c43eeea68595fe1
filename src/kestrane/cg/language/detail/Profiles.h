#pragma once

#include <kestrane/cg/language/detail/Tree.h>

namespace kestrane::cg::language {

/// The stage whose program a state such as "PixelShader" sets, if it sets one.
std::optional<Stage> stageOfState(const std::string& state);

/// Whether a profile such as "arbfp1" is one for programs of this stage.
bool isProfileFor(const std::string& profile, Stage stage);

/// "vertex", "fragment" and so on.
std::string nameOf(Stage stage);

/// Notes what the options in `text` say of a program. Most, being limits or hints, say nothing.
void applyOptions(const std::string& text, Program& program);

} // namespace kestrane::cg::language
