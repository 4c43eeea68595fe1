#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>
#include <kestrane/collada/detail/Names.h>

namespace kestrane::collada {

namespace {

using Inputs = std::vector<scene::StreamMapping>;

Inputs readInputs(const scene::Mesh& mesh, const domInputLocalOffset_Array& elements) {
    Inputs inputs;
    for (domInputLocalOffset* input : elements) {
        const std::string semantic = textOf(input->getSemantic());
        auto stream = semantic == "VERTEX"
                          ? boost::make_shared<scene::Stream>(mesh.getVerticesID(), 0, false)
                          : mesh.getStream(referenceOf(*input, "source"));
        inputs.emplace_back(semantic, std::move(stream), static_cast<int>(input->getOffset()));
    }
    return inputs;
}

/// The number of indices for each vertex. Offsets may repeat, and may have gaps.
std::size_t strideOf(const Inputs& inputs) {
    std::int64_t stride = 0;
    for (const scene::StreamMapping& input : inputs)
        stride = std::max(stride, std::int64_t{input.offset} + 1);
    return static_cast<std::size_t>(stride);
}

template <typename Primitive, typename... Arguments>
Shared<Primitive> makePrimitive(const char* symbol, Arguments&&... arguments) {
    auto primitive = boost::make_shared<Primitive>(std::forward<Arguments>(arguments)...);
    primitive->setMaterialSymbol(symbol ? symbol : names::defaultSymbol);
    return primitive;
}

} // namespace

Shared<scene::GeometryManager> COLLADAReader::loadGeometry() {
    if (!document_->root())
        return {};

    auto geometries = boost::make_shared<scene::GeometryManager>();
    std::vector<domGeometry*> convex;
    for (domLibrary_geometries* library : document_->root()->getLibrary_geometries_array()) {
        for (domGeometry* element : library->getGeometry_array()) {
            if (element->getConvex_mesh())
                convex.push_back(element);
            else
                geometries->addGeometry(loadGeometry(element));
        }
    }

    // These come last because they may be the hull of a geometry that follows them.
    for (domGeometry* element : convex)
        geometries->addGeometry(loadGeometryConvexMesh(element->getConvex_mesh(),
                                                       textOf(element->getId()), "", geometries));
    return geometries;
}

Shared<scene::IGeometry> COLLADAReader::loadGeometry(domGeometry* geometry) {
    if (geometry->getSpline())
        return loadGeometrySpline(geometry->getSpline(), textOf(geometry->getId()), "");
    if (geometry->getMesh())
        return loadGeometryMesh(geometry->getMesh(), textOf(geometry->getId()), "");
    return {};
}

Shared<scene::IGeometry> COLLADAReader::loadGeometryMesh(domMesh* element, const std::string& id,
                                                         const std::string& name) {
    const auto mesh = boost::make_shared<scene::Mesh>(id, name);
    fillMesh(mesh, *element);
    return mesh;
}

Shared<scene::IGeometry>
COLLADAReader::loadGeometryConvexMesh(domConvex_mesh* element, const std::string& id,
                                      const std::string& name,
                                      const Shared<scene::GeometryManager>& geometries) {
    const auto mesh = boost::make_shared<scene::ConvexMesh>(id, name);
    if (!element->isAttributeSet("convex_hull_of")) {
        fillMesh(mesh, *element);
    } else if (auto enclosed =
                   geometries->getGeometry(looseReferenceOf(*element, "convex_hull_of"))) {
        mesh->setConvexHullOf(std::move(enclosed));
    } else {
        logger_.log("[WARNING] Invalid convex_hull_of reference geometry.");
        return {};
    }
    return mesh;
}

Shared<scene::IGeometry> COLLADAReader::loadGeometrySpline(domSpline*, const std::string& id,
                                                           const std::string& name) {
    logger_.log("[WARN] Loading of Splines is not supported yet.");
    return boost::make_shared<scene::Mesh>(id, name);
}

template <typename Element>
void COLLADAReader::fillMesh(const Shared<scene::Mesh>& mesh, Element& element) {
    mesh->setStreams(processMeshStreams(element.getSource_array()));
    mesh->setVertices(processMeshVertices(mesh, element.getVertices()));
    for (daeElement* child : element.getContents())
        addPrimitive(mesh, *child);
}

void COLLADAReader::addPrimitive(const Shared<scene::Mesh>& mesh, daeElement& element) {
    const std::string_view name = io::nameOf(element);
    if (name == "triangles")
        mesh->addPrimitive(processMeshTriangles(mesh, static_cast<domTriangles*>(&element)));
    else if (name == "polygons")
        mesh->addPrimitive(processMeshPolygons(mesh, static_cast<domPolygons*>(&element)));
    else if (name == "polylist" && mesh->getType() == scene::IGeometry::Type::Mesh)
        mesh->addPrimitive(processMeshPolygonsList(mesh, static_cast<domPolylist*>(&element)));
    else if (name == "polylist")
        logger_.log("[WARN] Polylist primitives not supported.");
    else if (name == "lines")
        logger_.log("[WARN] Lines primitives not supported.");
    else if (name == "linestrips")
        logger_.log("[WARN] Lines Strips primitives not supported.");
    else if (name == "trifans")
        logger_.log("[WARN] Trifans primitives not supported.");
    else if (name == "tristrips")
        logger_.log("[WARN] Tristrips primitives not supported.");
}

Inputs COLLADAReader::processMeshVertices(const Shared<scene::Mesh>& mesh, domVertices* vertices) {
    if (!vertices)
        return {};
    Inputs inputs;
    for (domInputLocal* input : vertices->getInput_array())
        inputs.emplace_back(textOf(input->getSemantic()),
                            mesh->getStream(referenceOf(*input, "source")),
                            scene::StreamMapping::noOffset);
    mesh->setVerticesID(textOf(vertices->getId()));
    return inputs;
}

Shared<scene::TriangleMeshPrimitive>
COLLADAReader::processMeshTriangles(const Shared<scene::Mesh>& mesh, domTriangles* triangles) {
    return makePrimitive<scene::TriangleMeshPrimitive>(
        triangles->getMaterial(), mesh, readInputs(*mesh, triangles->getInput_array()),
        listOf<unsigned>(triangles->getP()));
}

Shared<scene::PolygonMeshPrimitive>
COLLADAReader::processMeshPolygons(const Shared<scene::Mesh>& mesh, domPolygons* polygons) {
    Inputs inputs = readInputs(*mesh, polygons->getInput_array());
    const std::size_t stride = strideOf(inputs);
    std::vector<unsigned> indices;
    std::vector<unsigned> table;
    for (domP* polygon : polygons->getP_array()) {
        // A polygon has only its whole corners, and no indices that are left over.
        const domListOfUInts& values = polygon->getValue();
        const std::size_t corners = stride > 0 ? values.getCount() / stride : 0;
        table.push_back(static_cast<unsigned>(corners));
        table.push_back(static_cast<unsigned>(indices.size()));
        indices.insert(indices.end(), begin(values), begin(values) + corners * stride);
    }
    return makePrimitive<scene::PolygonMeshPrimitive>(polygons->getMaterial(), mesh,
                                                      std::move(inputs), std::move(indices), table);
}

Shared<scene::PolygonMeshPrimitive>
COLLADAReader::processMeshPolygonsList(const Shared<scene::Mesh>& mesh, domPolylist* polylist) {
    Inputs inputs = readInputs(*mesh, polylist->getInput_array());
    const std::size_t stride = strideOf(inputs);
    const std::size_t present = polylist->getP() ? polylist->getP()->getValue().getCount() : 0;
    std::size_t taken = 0;
    std::vector<unsigned> table;
    for (const unsigned listed : listOf<unsigned>(polylist->getVcount())) {
        // Like a polygon of <polygons>, one has only the corners whose indices are all there.
        const std::size_t corners =
            stride > 0 ? std::min<std::size_t>(listed, (present - taken) / stride) : 0;
        table.push_back(static_cast<unsigned>(corners));
        table.push_back(static_cast<unsigned>(taken));
        taken += corners * stride;
    }
    return makePrimitive<scene::PolygonMeshPrimitive>(
        polylist->getMaterial(), mesh, std::move(inputs), listOf<unsigned>(polylist->getP(), taken),
        table);
}

} // namespace kestrane::collada
