#include "DocumentTest.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>

#include <array>
#include <cstdio>
#include <memory>

namespace kestrane::test {
namespace {

namespace fs = boost::filesystem;

std::string quoted(const fs::path& file) {
    return "'" + file.string() + "'";
}

/// Checks documents against the COLLADA 1.4.1 schema with xmllint.
class Schema : public DocumentTest {
protected:
    void SetUp() override {
        if (!fs::exists(schema_))
            GTEST_SKIP() << "There is no COLLADA 1.4.1 schema at " << schema_
                         << "; set KESTRANE_COLLADA_SCHEMA_DIR to the folder that holds it.";
        if (std::string(KESTRANE_XMLLINT).empty())
            GTEST_SKIP() << "xmllint, of libxml2-utils, is not installed.";
    }

    /// Everything that xmllint says of the documents that does not report one as valid. Empty
    /// when all are valid.
    std::string complaintsAbout(const std::vector<fs::path>& documents) {
        std::string command =
            std::string(KESTRANE_XMLLINT) + " --noout --schema " + quoted(schema_);
        for (const fs::path& document : documents)
            command += ' ' + quoted(document);
        command += " 2>&1";

        std::string complaints;
        const std::unique_ptr<FILE, int (*)(FILE*)> output(popen(command.c_str(), "r"), pclose);
        std::array<char, 4096> line{};
        while (output && std::fgets(line.data(), line.size(), output.get()))
            if (!boost::ends_with(line.data(), " validates\n"))
                complaints += line.data();
        return output ? complaints : "Could not run " + command;
    }

private:
    const fs::path schema_ = fs::path(KESTRANE_COLLADA_SCHEMA_DIR) / "COLLADASchema-1.4.1.xsd";
};

TEST_F(Schema, AcceptsEveryDocumentThatWeSaveInEveryFormat) {
    std::vector<fs::path> saved;
    for (const fs::path& given : givenDocuments()) {
        const Scene scene = load(given);
        for (const Format format : everyFormat) {
            const fs::path file = folder / (given.stem().string() + '-' +
                                            std::to_string(static_cast<int>(format)) + ".dae");
            ASSERT_TRUE(save(scene, file, format)) << file;
            saved.push_back(file);
        }
    }
    EXPECT_EQ(complaintsAbout(saved), "");
}

TEST_F(Schema, RefusesADocumentThatBreaksIt) {
    // Without this, a schema or an xmllint that accepts anything would pass the test above.
    const fs::path invalid =
        folder.write("invalid.dae",
                     documentOf("<library_cameras/><library_lights><light id=''/></library_lights>",
                                "<node name=''/>"));
    EXPECT_THAT(complaintsAbout({invalid}), testing::HasSubstr("fails to validate"));
}

} // namespace
} // namespace kestrane::test
