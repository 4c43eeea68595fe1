#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

#include <algorithm>

namespace kestrane::collada {

namespace {

using PrimitiveType = scene::IMeshPrimitive::Type;

/// Null for the types that are skipped without a word.
const char* warningFor(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Lines:
        return "[WARN] Lines primitives not supported.";
    case PrimitiveType::LineStrips:
        return "[WARN] Lines strips primitives not supported.";
    case PrimitiveType::PolyList:
        return "[WARN] Poly Lists primitives not supported.";
    case PrimitiveType::TriFans:
        return "[WARN] Triangle Fans primitives not supported.";
    case PrimitiveType::TriStrips:
        return "[WARN] Triangle Strips primitives not supported.";
    default:
        return nullptr;
    }
}

/// An input without a stream is written too: the stride of the indices depends on its offset.
void addInputs(io::Document& document, const std::vector<scene::StreamMapping>& inputs,
               const std::string& verticesID, daeElement* primitive) {
    const auto textureSets = std::count_if(inputs.begin(), inputs.end(), [](const auto& input) {
        return scene::textureSetOf(input.semantic).has_value();
    });
    for (const scene::StreamMapping& input : inputs) {
        const bool isVertex = input.semantic == scene::StreamSemantic::Vertex;
        daeElement* element =
            document.add(primitive, "input",
                         {{"offset", std::to_string(input.offset)},
                          {"semantic", input.semanticName},
                          {"source", isVertex ? '#' + verticesID : urlOf(input.stream)}});
        if (const auto set = scene::textureSetOf(input.semantic); set && textureSets > 1)
            element->setAttribute("set", std::to_string(*set).c_str());
    }
}

void addPolygons(io::Document& document, const scene::PolygonMeshPrimitive& polygons,
                 daeElement* primitive) {
    const std::vector<unsigned>& indices = polygons.getIndexStream();
    for (const auto& [corners, position] : polygons.getPolygonStream()) {
        const std::size_t first = std::min<std::size_t>(position, indices.size());
        const std::size_t count = std::min(std::size_t{corners} * polygons.getIndexStreamStride(),
                                           indices.size() - first);
        addIntegers<domP>(document, primitive, "p", indices.data() + first,
                          indices.data() + first + count);
    }
}

} // namespace

void COLLADAWriter::writeLibraryGeometries(const Manager& manager) {
    const auto geometries = manager->getGeometryManager();
    if (!geometries) {
        logger_.log("[WARN] Scene has no Geometry Manager. No Geometry saved.");
        return;
    }

    using Type = scene::IGeometry::Type;
    std::vector<std::string> ids = geometries->getIDs();
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&](const std::string& id) {
                                 return geometries->getGeometryType(id) == Type::Other;
                             }),
              ids.end());
    if (ids.empty())
        return;
    daeElement* library = addLibrary("library_geometries");
    for (const std::string& id : ids) {
        const Type type = geometries->getGeometryType(id);
        const auto geometry = geometries->getGeometry(id);
        daeElement* element = document_->add(library, "geometry", {{"id", id}, {"name", ""}});
        if (type == Type::ConvexMesh)
            writeGeometryConvexMesh(geometry, element);
        else if (type == Type::Mesh)
            writeGeometryMesh(boost::dynamic_pointer_cast<scene::Mesh>(geometry), element);
        else if (type == Type::Spline)
            writeGeometrySpline(geometry, element);
    }
}

void COLLADAWriter::writeGeometryConvexMesh(const Shared<scene::IGeometry>& geometry,
                                            daeElement* parent) {
    const auto mesh = boost::dynamic_pointer_cast<scene::ConvexMesh>(geometry);
    if (const auto enclosed = mesh ? mesh->getConvexHullOf() : nullptr)
        document_->add(parent, "convex_mesh", {{"convex_hull_of", enclosed->getID()}});
    else
        writeGeometryMesh(mesh, parent);
}

void COLLADAWriter::writeGeometrySpline(const Shared<scene::IGeometry>&, daeElement*) {
    logger_.log("[WARN] Saving of Splines is not supported yet.");
}

void COLLADAWriter::writeGeometryMesh(const Shared<scene::Mesh>& mesh, daeElement* parent) {
    if (!mesh)
        return;
    daeElement* element = document_->add(parent, "mesh");
    writeStreams(mesh->getStreams(), element);

    const std::string verticesID =
        mesh->getVerticesID().empty() ? generateID() : mesh->getVerticesID();
    daeElement* vertices = document_->add(element, "vertices", {{"id", verticesID}});
    for (const scene::StreamMapping& input : mesh->getVertices())
        document_->add(vertices, "input",
                       {{"semantic", input.semanticName}, {"source", urlOf(input.stream)}});
    for (const auto& primitive : mesh->getMeshPrimitives())
        writePrimitive(*primitive, verticesID, element);
}

void COLLADAWriter::writePrimitive(const scene::IMeshPrimitive& primitive,
                                   const std::string& verticesID, daeElement* parent) {
    const auto addElement = [&](const char* name) {
        daeElement* element = document_->add(parent, name,
                                             {{"count", std::to_string(primitive.getCount())},
                                              {"material", primitive.getMaterialSymbol()}});
        addInputs(*document_, primitive.getStreamMapping(), verticesID, element);
        return element;
    };

    const auto* polygons = dynamic_cast<const scene::PolygonMeshPrimitive*>(&primitive);
    const std::vector<unsigned>& indices = primitive.getIndexStream();
    if (primitive.getType() == PrimitiveType::Triangles)
        addIntegers<domP>(*document_, addElement("triangles"), "p", indices.begin(), indices.end());
    else if (primitive.getType() == PrimitiveType::Polygons && polygons)
        addPolygons(*document_, *polygons, addElement("polygons"));
    else if (const char* warning = warningFor(primitive.getType()))
        logger_.log(warning);
}

} // namespace kestrane::collada
