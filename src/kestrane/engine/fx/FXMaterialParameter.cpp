#include <kestrane/engine/fx/FXMaterialParameter.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/utils/NumberText.h>
#include <kestrane/core/utils/Text.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/detail/Support.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <locale>
#include <sstream>

namespace kestrane::engine::fx {

using namespace cg;

namespace {

bool isFloat(CGtype baseType) {
    return baseType == CG_FLOAT || baseType == CG_HALF;
}

bool isSampler(CGtype type) {
    return (type >= CG_SAMPLER1D && type <= CG_SAMPLERCUBE) ||
           (type >= CG_SAMPLER1DARRAY && type <= CG_SAMPLERBUF);
}

bool isRenderTarget(CGparameter parameter) {
    return cgGetNamedParameterAnnotation(parameter, detail::renderTargetMark) != nullptr;
}

int elementCountOf(CGparameter parameter) {
    return cgGetParameterRows(parameter) * cgGetParameterColumns(parameter) *
           std::max(cgGetArrayTotalSize(parameter), 1);
}

/// The effect's initial numbers, as many as it has, with the stored ones in place of the first.
/// Not the numbers that the effect holds now: all materials of the effect share its parameters, and
/// one that was bound or set before would leave its own there.
template <typename Number, typename Getter>
void completeFromEffect(std::vector<Number>& stored, CGparameter parameter, Getter getDefaults) {
    std::vector<Number> numbers(elementCountOf(parameter));
    getDefaults(parameter, static_cast<int>(numbers.size()), numbers.data());
    std::copy_n(stored.begin(), std::min(stored.size(), numbers.size()), numbers.begin());
    stored = std::move(numbers);
}

void write(CGparameter parameter, const std::vector<float>& numbers) {
    cgSetParameterValuefc(parameter, static_cast<int>(numbers.size()), numbers.data());
}

void write(CGparameter parameter, const std::vector<int>& numbers) {
    cgSetParameterValueic(parameter, static_cast<int>(numbers.size()), numbers.data());
}

/// The stamp of the numbers that the material holds itself.
constexpr std::uint64_t ownValue = 0;

std::string textOf(float number) {
    return core::utils::toText(number, core::utils::streamDigits);
}

std::string textOf(int number) {
    return core::utils::toText(number);
}

} // namespace

FXMaterialParameter::FXMaterialParameter(CGparameter parameter, FXMaterial* parent)
    : parameter_(parameter), parent_(parent), type_(cgGetParameterType(parameter)),
      baseType_(cgGetParameterBaseType(parameter)), name_(cgGetParameterName(parameter)),
      typeName_(cgGetTypeString(type_)), baseTypeName_(cgGetTypeString(baseType_)) {
    for (const CGannotation annotation : detail::annotationsOf(parameter))
        annotations_.push_back(boost::make_shared<FXAnnotation>(annotation));
}

void FXMaterialParameter::init() {
    followEffect();
    if (baseType_ == CG_TEXTURE && !isRenderTarget(parameter_))
        loadAnnotatedTexture();
}

void FXMaterialParameter::bindParameter() {
    if (linkedTexture_)
        bindSampler();
    if (semanticEntry_ && SemanticManager::dispatch(*semanticEntry_, this))
        return;
    if ((floats_.empty() && ints_.empty()) || holdsWritten(ownValue))
        return;
    if (!floats_.empty())
        write(parameter_, floats_);
    else
        write(parameter_, ints_);
    noteWritten(ownValue);
}

bool FXMaterialParameter::setParameterValue(const std::string& value) {
    if (isFloat(baseType_))
        return setNumbers(floats_, value);
    if (baseType_ == CG_INT)
        return setNumbers(ints_, value);
    const bool isPresentTexture = texture_ && value == resourceName_;
    return baseType_ == CG_TEXTURE && !isPresentTexture && setTexture(value);
}

bool FXMaterialParameter::setParameterValue(const std::vector<boost::any>& values) {
    bool set = false;
    if (isFloat(baseType_))
        set = setNumbers(floats_, values);
    else if (baseType_ == CG_INT)
        set = setNumbers(ints_, values);
    else if (baseType_ == CG_TEXTURE && !values.empty())
        set = setTexture(boost::any_cast<std::string>(values.front()));

    if (set) {
        const std::size_t used = std::min(getParameterValues().size(), values.size());
        surplusValues_.assign(values.begin() + used, values.end());
    }
    return set;
}

void FXMaterialParameter::setTextureResource(
    const boost::shared_ptr<resource::ResourceTexture>& texture) {
    if (texture) {
        texture_ = texture;
        markTextureChanged();
    }
}

int FXMaterialParameter::getTextureID() const {
    return texture_ ? static_cast<int>(texture_->textureID) : -1;
}

std::vector<boost::any> FXMaterialParameter::getParameterValues() const {
    std::vector<boost::any> values(floats_.begin(), floats_.end());
    values.insert(values.end(), ints_.begin(), ints_.end());
    if (!resourceName_.empty())
        values.emplace_back(resourceName_);
    values.insert(values.end(), surplusValues_.begin(), surplusValues_.end());
    return values;
}

boost::shared_ptr<FXAnnotation> FXMaterialParameter::getAnnotationAt(unsigned index) const {
    return annotations_.at(index);
}

boost::shared_ptr<FXAnnotation>
FXMaterialParameter::getAnnotationByName(const std::string& name) const {
    for (const auto& annotation : annotations_)
        if (annotation->getName() == name)
            return annotation;
    return {};
}

bool FXMaterialParameter::validateParameter(CGparameter parameter) {
    if (cgGetParameterName(parameter) != name_ || cgGetParameterType(parameter) != type_ ||
        cgGetParameterBaseType(parameter) != baseType_)
        return false;
    parameter_ = parameter;
    writtenVersion_ = 0;
    setUpForTexture_ = 0;
    return true;
}

void FXMaterialParameter::noteWritten(std::uint64_t stamp) {
    writtenVersion_ = cgGetParameterVersion(parameter_);
    writtenStamp_ = stamp;
}

FXManager& FXMaterialParameter::manager() const {
    return *parent_->getFXManager();
}

void FXMaterialParameter::followEffect() {
    const std::string semantic = core::utils::lowerCased(cgGetParameterSemantic(parameter_));
    semanticEntry_ =
        semantic.empty() ? nullptr : &manager().getSemanticManager()->entryFor(semantic);

    // Numbers that the material never set follow the effect, also into a new version of it.
    if (!numbersSet_) {
        floats_.clear();
        ints_.clear();
    }
    if (isFloat(baseType_))
        completeFromEffect(floats_, parameter_, cgGetParameterDefaultValuefc);
    else if (baseType_ == CG_INT)
        completeFromEffect(ints_, parameter_, cgGetParameterDefaultValueic);
    else if (isSampler(type_) && !isRenderTarget(parameter_))
        linkToTexture();
}

void FXMaterialParameter::linkToTexture() {
    linkedTexture_ = parent_->getParameterByName(detail::textureNameOf(parameter_));
    fallbackTexture_ = parent_->getFXEffect()->getTargetTextureOfSampler(name_);

    // After a reload the sampler may have other states for a texture that it had before.
    if (linkedTexture_ && linkedTexture_->texture_)
        linkedTexture_->markTextureChanged();
}

void FXMaterialParameter::loadAnnotatedTexture() {
    const std::string name = stringAnnotation("ResourceName", "");
    resourceType_ = stringAnnotation("ResourceType", resourceType_);
    if (name.empty() || resourceType_.empty()) {
        detail::log("[WARN] Missing Resource annotations in texture parameter " + name_ +
                    ". Skipping Resource Loading.");
        return;
    }
    resourceName_ = name;
    setTextureResource(manager().getResourceManager()->loadResourceTexture(name, resourceType_));
}

std::string FXMaterialParameter::stringAnnotation(const std::string& name,
                                                  const std::string& fallback) const {
    return detail::textOf(cgGetNamedParameterAnnotation(parameter_, name.c_str()))
        .value_or(fallback);
}

void FXMaterialParameter::setUpdated(bool updated) {
    if (updated)
        markTextureChanged();
    else
        updated_ = false;
}

void FXMaterialParameter::markTextureChanged() {
    updated_ = true;
    ++textureChanges_;
}

bool FXMaterialParameter::needsSamplerSetUp() const {
    return setUpForChange_ != linkedTexture_->textureChanges_ ||
           setUpForTexture_ != linkedTexture_->getTextureID();
}

void FXMaterialParameter::bindSampler() {
    const int texture = linkedTexture_->getTextureID();
    // All materials of an effect share its samplers, so having no texture must be said too.
    if (texture <= 0)
        cgGLSetTextureParameter(parameter_, fallbackTexture_);
    else if (needsSamplerSetUp())
        initSampler();
    else
        cgGLSetTextureParameter(parameter_, texture);
}

void FXMaterialParameter::initSampler() {
    setUpForTexture_ = linkedTexture_->getTextureID();
    setUpForChange_ = linkedTexture_->textureChanges_;
    detail::setUpSampler(parameter_, setUpForTexture_);
    linkedTexture_->updated_ = false;
}

template <typename Number>
bool FXMaterialParameter::setNumbers(std::vector<Number>& stored, const std::string& text) {
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    std::vector<Number> numbers = stored;
    Number number{};
    for (std::size_t i = 0; i < numbers.size() && stream >> number; ++i)
        numbers[i] = number;
    return storeNumbers(stored, std::move(numbers), text);
}

template <typename Number>
bool FXMaterialParameter::setNumbers(std::vector<Number>& stored,
                                     const std::vector<boost::any>& values) {
    std::vector<Number> numbers = stored;
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i < values.size())
            numbers[i] = boost::any_cast<Number>(values[i]);
        text += textOf(numbers[i]) + ' ';
    }
    return storeNumbers(stored, std::move(numbers), text);
}

template <typename Number>
bool FXMaterialParameter::storeNumbers(std::vector<Number>& stored, std::vector<Number> numbers,
                                       const std::string& text) {
    detail::discardCgErrors();
    write(parameter_, numbers);
    if (!manager().checkForCgError("Setting Parameter"))
        return false;
    noteWritten(ownValue);
    stored = std::move(numbers);
    numbersSet_ = true;
    surplusValues_.clear();
    triggerUpdatedEvent(text);
    return true;
}

bool FXMaterialParameter::setTexture(const std::string& name) {
    if (name.empty())
        return false;
    texture_ = manager().getResourceManager()->loadResourceTexture(name, resourceType_);
    if (!texture_)
        return false;
    markTextureChanged();
    resourceName_ = name;
    surplusValues_.clear();
    triggerUpdatedEvent(name);
    return true;
}

void FXMaterialParameter::triggerUpdatedEvent(const std::string& value) {
    manager().triggerEvent(core::event::names::materialParameterUpdated,
                           parent_->getID() + ", " + name_ + ", " + value + ", " + typeName_);
}

} // namespace kestrane::engine::fx
