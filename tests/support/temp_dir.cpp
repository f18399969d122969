/*
 * Creates a uniquely named directory with mkdtemp and removes it with its contents on destruction.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <vector>

TempDir::TempDir()
{
    const char* base = std::getenv("SLIDORA_TEST_TMP");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "t-XXXXXX").string();
    // mkdtemp writes the final name into its argument, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()))
        m_path = buf.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code form reports failures without throwing from the destructor.
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}
