#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Names.h>
#include <kestrane/collada/detail/Values.h>

namespace kestrane::collada {

void COLLADAWriter::writeLibraryVisualScenes(const Manager& manager) {
    // The schema wants a node in a visual scene. A scene has none when its document's visual scene
    // was not read, as one in another document or one that its url does not name.
    const auto root = manager->getRoot();
    if (!root || root->getChildCount() == 0) {
        if (manager->getEvaluatorsCount() > 0 || manager->getSurrounding())
            logger_.log("[WARN] The scene has no nodes. Its evaluators and its surrounding are "
                        "not saved.");
        else if (manager->getExternalVisualScene().empty())
            logger_.log("[INFO] The scene has no nodes. No visual scene is saved.");
        else
            logger_.log("[INFO] The scene has no nodes. It instances the visual scene " +
                        manager->getExternalVisualScene() + " of another document.");
        return;
    }
    visualSceneID_ = manager->getSceneID().empty() ? generateID() : manager->getSceneID();
    daeElement* element =
        document_->add(addLibrary("library_visual_scenes"), "visual_scene",
                       {{"id", visualSceneID_}, {"name", manager->getSceneName()}});
    for (const auto& node : root->getChildren())
        writeSceneNode(manager, node, element);
    for (unsigned i = 0; i < manager->getEvaluatorsCount(); ++i)
        writeSceneEvaluator(manager, manager->getEvaluatorAt(i), element);

    if (const auto image = manager->getSurrounding()) {
        daeElement* technique = document_->add(document_->add(element, "extra"), "technique",
                                               {{"profile", names::platform}});
        document_->add(technique, "surrounding", {{"ref", image->getID()}});
    }
}

void COLLADAWriter::writeSceneEvaluator(const Manager&, const Shared<scene::Evaluator>& evaluator,
                                        daeElement* parent) {
    if (!evaluator || evaluator->getRendersCount() == 0)
        return;
    daeElement* evaluateScene =
        document_->add(parent, "evaluate_scene", {{"name", evaluator->getName()}});
    for (unsigned i = 0; i < evaluator->getRendersCount(); ++i) {
        const auto render = evaluator->getRenderAt(i);
        const auto& camera = render->getCameraNode();
        daeElement* element =
            document_->add(evaluateScene, "render", {{"camera_node", camera ? urlOf(camera) : ""}});
        for (const std::string& layer : render->getLayers())
            document_->addText(element, "layer", layer);
        if (render->getMaterial())
            document_->add(element, "instance_effect",
                           {{"url", '#' + render->getMaterial()->getMaterialID()}});
    }
}

} // namespace kestrane::collada
