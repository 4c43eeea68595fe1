#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>
#include <kestrane/collada/detail/Names.h>

namespace kestrane::collada {

namespace {

void applySurrounding(domExtra& extra, scene::SceneManager& manager) {
    for (domTechnique* technique : extra.getTechnique_array())
        if (textOf(technique->getProfile()) == names::platform)
            for (daeElement* child : technique->getContents())
                if (io::nameOf(*child) == "surrounding")
                    manager.setSurrounding(manager.getImageByID(io::attributeOf(*child, "ref")));
}

} // namespace

void COLLADAReader::processVisualScene(domVisual_scene* visualScene, const Manager& manager) {
    if (!visualScene) {
        logger_.log("[WARN] COLLADA as no visualScene. Scene will be empty.");
        return;
    }
    manager->setSceneID(textOf(visualScene->getId()));
    manager->setSceneName(textOf(visualScene->getName()));

    const auto root = boost::make_shared<scene::Node>(manager);
    root->setID(textOf(visualScene->getId()));
    root->setName(textOf(visualScene->getName()));
    for (domNode* node : visualScene->getNode_array())
        root->addNode(processNode(node, manager));
    manager->setRoot(root);

    // Those of an earlier load name nodes and materials that are gone.
    manager->clearEvaluators();
    for (daeElement* evaluateScene : visualScene->getEvaluate_scene_array())
        manager->addEvaluator(processEvaluatorScene(evaluateScene, manager));
    for (domExtra* extra : visualScene->getExtra_array())
        applySurrounding(*extra, *manager);
}

Shared<scene::Evaluator> COLLADAReader::processEvaluatorScene(daeElement* evaluateScene,
                                                              const Manager& manager) {
    auto* element = daeSafeCast<domVisual_scene::domEvaluate_scene>(evaluateScene);
    if (!element)
        return {};

    auto evaluator = boost::make_shared<scene::Evaluator>(textOf(element->getName()));
    for (const auto& render : element->getRender_array()) {
        std::list<std::string> layers;
        for (daeElement* layer : render->getLayer_array())
            layers.push_back(io::contentOf(*layer));
        // The engine's scene effects are materials, although COLLADA means an effect here.
        const domInstance_effectRef effect = render->getInstance_effect();
        evaluator->addRender(boost::make_shared<scene::Render>(
            manager->getNodeByID(looseReferenceOf(*render, "camera_node")), std::move(layers),
            effect ? manager->getMaterialWithID(referenceOf(*effect, "url")) : nullptr));
    }
    return evaluator;
}

} // namespace kestrane::collada
