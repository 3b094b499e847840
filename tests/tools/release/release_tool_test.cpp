// kx-release makes a key that only its owner can read and writes version file keys that the
// update check accepts for exactly that installer and that key.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "update/installer_check.h"

namespace kx::update {
namespace {

struct ToolRun {
  int exitCode;
  std::string output;
};

ToolRun RunTool(const std::string& arguments) {
  const std::string command = std::string(KX_RELEASE_TOOL) + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr)
    output += buffer;
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string Value(const std::string& lines, const std::string& key) {
  const size_t start = lines.find(key + "=");
  if (start == std::string::npos)
    return {};
  const size_t end = lines.find('\n', start);
  return lines.substr(start + key.size() + 1, end - start - key.size() - 1);
}

Digest DigestOf(const std::string& content) {
  Sha256 hash;
  hash.Update(content.data(), content.size());
  return hash.Final();
}

class ReleaseToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kx_release_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

TEST_F(ReleaseToolTest, NewKeyIsPrivateAndNeverOverwritten) {
  const ToolRun made = RunTool("new-key " + Path("release.pem"));
  ASSERT_EQ(made.exitCode, 0);
  struct stat info {};
  ASSERT_EQ(::stat(Path("release.pem").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const auto publicKey = DecodeBase64(made.output.substr(0, made.output.find('\n')));
  ASSERT_TRUE(publicKey);
  EXPECT_EQ(publicKey->size(), 32u);
  EXPECT_EQ(RunTool("public-key " + Path("release.pem")).output, made.output);

  const std::string before = RunTool("public-key " + Path("release.pem")).output;
  EXPECT_EQ(RunTool("new-key " + Path("release.pem")).exitCode, 1);
  EXPECT_EQ(RunTool("public-key " + Path("release.pem")).output, before);
}

TEST_F(ReleaseToolTest, SignedKeysFitOnlyTheirInstallerAndKey) {
  const std::string publicKey = RunTool("new-key " + Path("release.pem")).output;
  const std::string otherKey = RunTool("new-key " + Path("other.pem")).output;
  const std::string installer("installer bytes\0\x01\x02 and more", 28);
  std::ofstream(Path("setup.deb"), std::ios::binary) << installer;
  const ToolRun signedKeys = RunTool("sign " + Path("release.pem") + " " + Path("setup.deb"));
  ASSERT_EQ(signedKeys.exitCode, 0);
  const std::string digest = Value(signedKeys.output, "SHA256");
  const std::string signature = Value(signedKeys.output, "Signature");
  const std::string key = publicKey.substr(0, publicKey.find('\n'));
  EXPECT_EQ(digest.size(), 64u);
  EXPECT_EQ(CheckInstaller(DigestOf(installer), digest, signature, key),
            InstallerVerdict::kVerified);
  EXPECT_EQ(CheckInstaller(DigestOf(installer + "x"), digest, signature, key),
            InstallerVerdict::kDigestMismatch);
  EXPECT_EQ(CheckInstaller(DigestOf(installer), digest, signature,
                           otherKey.substr(0, otherKey.find('\n'))),
            InstallerVerdict::kSignatureInvalid);
}

TEST_F(ReleaseToolTest, MissingFilesAndWrongUseFail) {
  EXPECT_EQ(RunTool("sign " + Path("absent.pem") + " " + Path("setup.deb")).exitCode, 1);
  RunTool("new-key " + Path("release.pem"));
  EXPECT_EQ(RunTool("sign " + Path("release.pem") + " " + Path("absent.deb")).exitCode, 1);
  std::ofstream(Path("not-a-key.pem")) << "-----BEGIN PRIVATE KEY-----\nAAAA\n";
  EXPECT_EQ(RunTool("public-key " + Path("not-a-key.pem")).exitCode, 1);
  EXPECT_EQ(RunTool("sign").exitCode, 2);
  EXPECT_EQ(RunTool("--help").exitCode, 0);
}

}  // namespace
}  // namespace kx::update
