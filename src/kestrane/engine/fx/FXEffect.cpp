#include <kestrane/engine/fx/FXEffect.h>

#include <kestrane/core/utils/Text.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/detail/Support.h>
#include <kestrane/engine/fx/detail/TargetAnnotations.h>
#include <kestrane/scene/shading/Effect.h>

#include <algorithm>

namespace kestrane::engine::fx {

using namespace cg;

namespace {

constexpr char compileStep[] = "creating effect";

/// An effect finds what it includes in every data folder and beside its own file.
std::vector<std::string> includeOptions(core::system::IOHandler& files, const std::string& name) {
    std::vector<std::string> options;
    for (const boost::filesystem::path& folder : files.getLocations())
        options.push_back("-I" + folder.string());
    if (const auto folder = files.getResourceFullPath(name).parent_path(); !folder.empty())
        options.push_back("-I" + folder.string());
    return options;
}

/// The names in a script of the form "Technique=Technique?First:Second", exactly as written.
std::vector<std::string> techniquesNamedIn(std::string script) {
    std::replace(script.begin(), script.end(), '?', ':');
    const std::vector<std::string_view> tokens = core::utils::split(script, ':');
    if (tokens.empty() || tokens.front() != "Technique=Technique")
        return {};
    return {tokens.begin() + 1, tokens.end()};
}

/// Effects spell these semantics in any letter case, as they do all others.
bool declaresRenderTarget(CGparameter parameter) {
    if (cgGetParameterType(parameter) != CG_TEXTURE)
        return false;
    const std::string semantic = core::utils::lowerCased(cgGetParameterSemantic(parameter));
    return semantic == "rendercolortarget" || semantic == "renderdepthstenciltarget";
}

void markAsRenderTarget(CGparameter texture) {
    if (!cgGetNamedParameterAnnotation(texture, detail::renderTargetMark))
        cgSetBoolAnnotation(cgCreateParameterAnnotation(texture, detail::renderTargetMark, CG_BOOL),
                            CG_TRUE);
}

} // namespace

FXEffect::FXEffect(const boost::shared_ptr<scene::Effect>& effect, FXManager* manager)
    : manager_(manager) {
    if (effect) {
        id_ = effect->getID();
        name_ = effect->getName();
        filename_ = effect->getFilename();
    }
}

FXEffect::~FXEffect() {
    discardCompiledEffect();
}

bool FXEffect::init() {
    if (!manager_) {
        detail::log("[ERROR] Trying to init an FXEffect with a NULL FXManager.");
        return false;
    }
    discardCompiledEffect();
    code_ = loadCode();
    if (code_.empty()) {
        detail::log("[ERROR] No code available for effect: " + filename_);
        return false;
    }

    compile();
    readScriptAnnotations();
    offerTechniques(validateTechniques());
    if (techniques_.empty()) {
        detail::log("[WARN] Did not found any valid technique for Effect with filename: " +
                    filename_);
        return false;
    }
    if (isSceneEffect())
        createRenderTargets();
    return true;
}

bool FXEffect::reload() {
    return init();
}

CGtechnique FXEffect::getTechniqueAt(unsigned index) const {
    return index < techniques_.size() ? techniques_[index] : nullptr;
}

std::string FXEffect::getTechniqueNameAt(unsigned index) const {
    return index < techniqueNames_.size() ? techniqueNames_[index] : "";
}

CGtechnique FXEffect::getTechniqueByName(const std::string& name) const {
    const int index = getTechniqueIdx(name);
    return index == -1 ? nullptr : techniques_[index];
}

int FXEffect::getTechniqueIdx(const std::string& name) const {
    const auto found = std::find(techniqueNames_.begin(), techniqueNames_.end(), name);
    return found == techniqueNames_.end() ? -1 : static_cast<int>(found - techniqueNames_.begin());
}

CGparameter FXEffect::getParameterForSemantic(const std::string& semantic) const {
    return effect_ ? cgGetEffectParameterBySemantic(effect_, semantic.c_str()) : nullptr;
}

boost::shared_ptr<FXRenderTarget>
FXEffect::getRenderTargetForTexture(const std::string& name) const {
    const auto found = renderTargets_.find(name);
    return found == renderTargets_.end() ? nullptr : found->second;
}

unsigned FXEffect::getTargetTextureOfSampler(const std::string& name) const {
    const auto found = samplerTextures_.find(name);
    return found == samplerTextures_.end() ? 0 : found->second;
}

boost::shared_ptr<FXRenderTarget> FXEffect::createRenderTarget(CGparameter texture) {
    return detail::makeAnnotatedTarget(texture);
}

void FXEffect::discardCompiledEffect() {
    ++revision_;
    techniques_.clear();
    techniqueNames_.clear();
    renderTargets_.clear();
    samplerTextures_.clear();
    if (effect_)
        cgDestroyEffect(std::exchange(effect_, nullptr));
}

std::string FXEffect::loadCode() const {
    const auto resources = manager_->getResourceManager();
    if (!resources)
        return {};
    std::string code = resources->loadEffect(filename_);
    if (code.empty() && filename_ == builtin::defaultFile)
        return manager_->getDefaultEffectCode();
    if (code.empty() && filename_ == builtin::surroundingFile)
        return manager_->getSurroundingEffectCode();
    return code;
}

void FXEffect::compile() {
    std::vector<std::string> options;
    if (const auto files = manager_->getIOHandler())
        options = includeOptions(*files, filename_);
    std::vector<const char*> arguments;
    for (const std::string& option : options)
        arguments.push_back(option.c_str());
    arguments.push_back(nullptr);

    detail::discardCgErrors();
    context_ = manager_->context_;
    effect_ = cgCreateEffect(context_.get(), code_.c_str(), arguments.data());
    manager_->checkForCgError(compileStep);
}

void FXEffect::readScriptAnnotations() {
    script_ = {};
    const CGparameter global = getParameterForSemantic("STANDARDSGLOBAL");
    if (!global)
        return;
    const auto read = [global](const char* name, std::string& value) {
        value = detail::textOf(cgGetNamedParameterAnnotation(global, name)).value_or(value);
    };
    read("ScriptClass", script_.scriptClass);
    read("ScriptOrder", script_.order);
    read("ScriptOutput", script_.output);
    read(detail::scriptAnnotation, script_.techniques);
}

std::map<std::string, CGtechnique> FXEffect::validateTechniques() {
    std::map<std::string, CGtechnique> valid;
    if (!effect_)
        return valid;
    for (CGtechnique t = cgGetFirstTechnique(effect_); t; t = cgGetNextTechnique(t)) {
        const std::string name = cgGetTechniqueName(t);
        if (cgValidateTechnique(t)) {
            valid.emplace(name, t);
        } else {
            manager_->checkForCgError(compileStep);
            detail::log("[WARN] Effect Technique " + name + " did not validate. Skipping.");
        }
    }
    return valid;
}

void FXEffect::offerTechniques(const std::map<std::string, CGtechnique>& valid) {
    for (const std::string& name : techniquesNamedIn(script_.techniques))
        if (valid.count(name) != 0)
            techniqueNames_.push_back(name);
    if (techniqueNames_.empty())
        for (const auto& [name, technique] : valid)
            techniqueNames_.push_back(name);

    for (const std::string& name : techniqueNames_)
        techniques_.push_back(valid.at(name));
}

void FXEffect::createRenderTargets() {
    for (const CGparameter parameter : detail::parametersOf(effect_)) {
        if (declaresRenderTarget(parameter)) {
            markAsRenderTarget(parameter);
            renderTargets_[cgGetParameterName(parameter)] = createRenderTarget(parameter);
        } else if (cgGetParameterType(parameter) == CG_SAMPLER2D) {
            connectToRenderTarget(parameter);
        }
    }
}

void FXEffect::connectToRenderTarget(CGparameter sampler) {
    if (const auto target = getRenderTargetForTexture(detail::textureNameOf(sampler))) {
        detail::setUpSampler(sampler, target->getTextureID());
        samplerTextures_[cgGetParameterName(sampler)] = target->getTextureID();
    }
}

} // namespace kestrane::engine::fx
