#include <kestrane/core/system/FileSystemIO.h>

#include <support/TemporaryFolder.h>

#include <boost/filesystem/operations.hpp>
#include <gmock/gmock.h>

#include <cstdlib>

namespace kestrane::core::system {
namespace {

namespace fs = boost::filesystem;
using testing::ElementsAre;

class DataFolders : public testing::Test {
protected:
    DataFolders() {
        for (const std::string name : {"a", "b", "user", "home/.local/share"})
            root.write(name + "/kestrane/Data/wood.png", name);
        setenv("XDG_DATA_DIRS", (at("a") + "::" + at("missing") + ":" + at("b")).c_str(), 1);
        setenv("XDG_DATA_HOME", at("user").c_str(), 1);
        setenv("HOME", at("home").c_str(), 1);
    }

    std::string at(const std::string& name) const { return (root / name).string(); }
    fs::path data(const std::string& name) const { return root / name / "kestrane/Data"; }

    test::TemporaryFolder root;
    const fs::path local = fs::initial_path() / "Data";
};

TEST_F(DataFolders, ComeFromTheEnvironmentLastPieceFirst) {
    EXPECT_THAT(FileSystemIO().getLocations(),
                ElementsAre(data("b"), data("a"), data("user"), local));

    setenv("XDG_DATA_DIRS", at("missing").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    const fs::path home = data("home/.local/share");
    EXPECT_THAT(FileSystemIO(root.path()).getLocations(), ElementsAre(home, root.path()));
    EXPECT_THAT(FileSystemIO(std::string("relative")).getLocations(), ElementsAre(home, local));
}

TEST_F(DataFolders, ResolveANameInTheFirstThatHasIt) {
    FileSystemIO io;
    EXPECT_EQ(io.getResourceFullPath("wood.png"), data("b") / "wood.png");
    EXPECT_EQ(io.getResourceFullPath("stone.png"), fs::path());
    EXPECT_EQ(io.getResourceFullPath("/no/such.png"), "/no/such.png");
}

TEST_F(DataFolders, TakeOnlyAbsoluteFoldersThatExistAndRemoveEveryCopy) {
    FileSystemIO io;
    io.addLocation(".");
    io.addLocation(root / "missing");
    io.addLocation(root.path());
    io.addLocation(data("b"));
    io.removeLocation(data("b"));
    EXPECT_THAT(io.getLocations(), ElementsAre(data("a"), data("user"), local, root.path()));
}

} // namespace
} // namespace kestrane::core::system
