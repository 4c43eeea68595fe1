#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>

namespace kestrane::collada {

namespace {

/// The three values from `first` on.
scene::Transformation::Vector3 vectorAt(const domListOfFloats& values, std::size_t first) {
    return {static_cast<float>(values[first]), static_cast<float>(values[first + 1]),
            static_cast<float>(values[first + 2])};
}

struct Kind {
    const char* name;
    std::size_t valueCount;

    /// What to log for a null element, if anything.
    const char* nullWarning;
};

/// `make` is given the values, once they are known to be as many as `kind` has.
template <typename Element, typename Make>
auto readTransformation(Element* element, const Kind& kind, core::logger::Logger& logger,
                        Make make) {
    Shared<std::invoke_result_t<Make, const domListOfFloats&>> transformation;
    if (!element) {
        if (kind.nullWarning)
            logger.log(kind.nullWarning);
    } else if (element->getValue().getCount() != kind.valueCount) {
        logger.log(std::string("[WARN] Found invalid ") + kind.name +
                   " transform. Wrong number of values.");
    } else {
        transformation = boost::make_shared<typename decltype(transformation)::element_type>(
            make(element->getValue()));
        transformation->setSid(textOf(element->getSid()));
    }
    return transformation;
}

} // namespace

Shared<scene::ITransformation> COLLADAReader::processNodeTransform(daeElement& element) {
    // Asked once: most children of a node are its instances and its nodes.
    const daeInt type = element.typeID();
    if (type == domTranslate::ID())
        return processNodeTransformTranslate(static_cast<domTranslate*>(&element));
    if (type == domRotate::ID())
        return processNodeTransformRotate(static_cast<domRotate*>(&element));
    if (type == domScale::ID())
        return processNodeTransformScale(static_cast<domScale*>(&element));
    if (type == domMatrix::ID())
        return processNodeTransformMatrix(static_cast<domMatrix*>(&element));
    if (type == domLookat::ID())
        return processNodeTransformLookat(static_cast<domLookat*>(&element));
    if (type == domSkew::ID())
        return processNodeTransformSkew(static_cast<domSkew*>(&element));
    return {};
}

Shared<scene::TransformationLookAt> COLLADAReader::processNodeTransformLookat(domLookat* element) {
    return readTransformation(element, {"lookAt", 9, nullptr}, logger_, [](const auto& values) {
        return scene::TransformationLookAt(vectorAt(values, 0), vectorAt(values, 3),
                                           vectorAt(values, 6));
    });
}

Shared<scene::TransformationMatrix> COLLADAReader::processNodeTransformMatrix(domMatrix* element) {
    constexpr Kind kind{"matrix", 16,
                        "[WARN] Trying to create a TransformationMatrix from NULL matrix"};
    return readTransformation(element, kind, logger_, [](const auto& rows) {
        core::utils::Matrix matrix;
        std::copy(begin(rows), end(rows), matrix.getMatrix());
        matrix.transpose();
        return scene::TransformationMatrix(matrix);
    });
}

Shared<scene::TransformationRotate> COLLADAReader::processNodeTransformRotate(domRotate* element) {
    constexpr Kind kind{"rotate", 4,
                        "[WARN] Trying to create a TransformationRotate from NULL pointer"};
    return readTransformation(element, kind, logger_, [](const auto& values) {
        return scene::TransformationRotate(vectorAt(values, 0), static_cast<float>(values[3]));
    });
}

Shared<scene::TransformationScale> COLLADAReader::processNodeTransformScale(domScale* element) {
    constexpr Kind kind{"scale", 3,
                        "[WARN] Trying to create a TransformationScale from NULL pointer"};
    return readTransformation(element, kind, logger_, [](const auto& values) {
        return scene::TransformationScale(vectorAt(values, 0));
    });
}

Shared<scene::TransformationSkew> COLLADAReader::processNodeTransformSkew(domSkew* element) {
    constexpr Kind kind{"skew", 7,
                        "[WARN] Trying to create a TransformationSkew from NULL pointer"};
    return readTransformation(element, kind, logger_, [](const auto& values) {
        return scene::TransformationSkew(static_cast<float>(values[0]), vectorAt(values, 1),
                                         vectorAt(values, 4));
    });
}

Shared<scene::TransformationTranslate>
COLLADAReader::processNodeTransformTranslate(domTranslate* element) {
    constexpr Kind kind{"translate", 3,
                        "[WARN] Trying to create a TransformationTranslate from NULL pointer"};
    return readTransformation(element, kind, logger_, [](const auto& values) {
        return scene::TransformationTranslate(vectorAt(values, 0));
    });
}

} // namespace kestrane::collada
