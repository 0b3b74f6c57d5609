/*
 * Builds a throwaway update installation for tests and routes every host callback of the update
 * driver through recorders that log what the driver asks for. InstallRecordingCallbacks resets the
 * single shared g_Host and registers the callbacks. File work goes to the default Callback_*
 * functions, while step, download, unpack and erase calls first append a text line to
 * g_Host.m_Calls. CListBuilder fills a CFVModuleHandler to write server and installed lists.
 * CUpdateTree creates a temporary tree, packs served files by extension, writes both lists and
 * runs FVersion_ValidateFiles on them, so tests set up g_Host's answers before Validate and read
 * its log afterwards.
 */
#include "updatetree.h"

#include <filesystem>

#include "common/updater/fversioncallbacks.h"
#include "common/updater/fversiondefaults.h"
#include "common/updater/fversiondownloaditem.h"
#include "common/updater/fversionvalidate.h"
#include "common/updater/modstatus.h"
#include "ostrel/base/xstring.h"
#include "ostrel/compression/lzss.h"
#include "ostrel/compression/zzip.h"
#include "ostrel/files/crc.h"

namespace fs = std::filesystem;

namespace {
SUpdateHost g_Host;

void Note(const std::string& call) { g_Host.m_Calls.push_back(call); }
// Step callbacks answer 1 unless a test has put the step's name in m_Refuse; for example, m_Refuse
// = {"CheckEnd"} makes only RecordCheckEnd return 0.
int32_t Answer(const std::string& step) { return g_Host.m_Refuse.count(step) ? 0 : 1; }

// The log line names only the packed file. The default unpack does the work, and with an override
// the result is then moved to the chosen name.
int32_t RecordUnpack(const char* sourceFolder, const char* targetFolder, const char* packedFile, char** targetName) {
  Note(std::string("UnpackFile ") + packedFile);
  const std::string& other = g_Host.m_UnpackedNameOverride;
  if (!other.empty()) {
    // A host that unpacks the right bytes under a name of its own choosing.
    char* real = nullptr;
    if (!Callback_UnpackFile(sourceFolder, targetFolder, packedFile, &real)) return 0;
    const fs::path from = fs::path(targetFolder) / real, to = std::string(targetFolder) + "/" + other;
    xFree(real);
    // An override such as "sub/x.dll" needs its folder to exist before rename can move the file
    // into it.
    fs::create_directories(to.parent_path());
    fs::rename(from, to);
    *targetName = xStrdup(other.c_str());
    return 1;
  }
  return Callback_UnpackFile(sourceFolder, targetFolder, packedFile, targetName);
}

int32_t RecordErase(const char* name) {
  Note(std::string("EraseFile ") + name);
  return Callback_EraseFile(name);
}

// The second list is ignored. The log line lists every requested package in list order, e.g.
// "Download a.zpk b.zpk".
int32_t RecordDownload(CLList* items, CLList*, int32_t* stop) {
  std::string call = "Download";
  for (CNode* n = items->HeadNode(); n; n = n->m_pNext)
    call += std::string(" ") + static_cast<SFVersionDownloadItem*>(n->m_pData)->m_pPackedName;
  Note(call);
  // When a test has queued no answers, each download succeeds and does not ask the driver to stop.
  SUpdateHost::SAnswer answer{1, 0};
  if (!g_Host.m_Answers.empty()) {
    answer = g_Host.m_Answers.front();
    g_Host.m_Answers.pop_front();
  }
  *stop = answer.m_Stop;
  if (!answer.m_Result) return 0;
  for (CNode* n = items->HeadNode(); n; n = n->m_pNext) {
    const std::string packed = static_cast<SFVersionDownloadItem*>(n->m_pData)->m_pPackedName;
    const auto served = g_Host.m_Served.find(packed);
    // A requested package that m_Served lacks is skipped, yet the download still returns the
    // queued result.
    if (served == g_Host.m_Served.end()) continue;
    // The packed name is a relative path, resolved against the current folder, so its parent
    // folders are created there first.
    if (fs::path(packed).has_parent_path()) fs::create_directories(fs::path(packed).parent_path());
    WriteWholeFile(packed, served->second);
  }
  return answer.m_Result;
}

int32_t RecordCheckStart(int32_t modules, int32_t files, int32_t indirect) {
  Note("CheckStart " + std::to_string(modules) + " " + std::to_string(files) + " " + std::to_string(indirect));
  // The hook runs before the answer is chosen, so a test can inspect the tree at the start of each
  // pass, including passes that are then refused.
  if (g_Host.m_OnCheckStart) g_Host.m_OnCheckStart();
  return Answer("CheckStart");
}
int32_t RecordCheckProgress() { return Answer("CheckProgress"); }
int32_t RecordCheckEnd() {
  Note("CheckEnd");
  return Answer("CheckEnd");
}
int32_t RecordUnpackStart(int32_t items) {
  Note("UnpackStart " + std::to_string(items));
  return Answer("UnpackStart");
}
int32_t RecordUnpackProgress(const char* packed) {
  Note(std::string("UnpackProgress ") + packed);
  return Answer("UnpackProgress");
}
int32_t RecordUnpackEnd() {
  Note("UnpackEnd");
  return Answer("UnpackEnd");
}
void RecordRestart(int32_t full) { Note("Restart " + std::to_string(full)); }
void RecordDownloadComplete() { Note("DownloadComplete"); }
void RecordMissing() { Note("MissingCriticalFiles"); }
void RecordMissingFile(const char* name, int32_t present) {
  Note(std::string("MissingCriticalFile ") + name + " " + std::to_string(present));
}
void RecordMessage(const char* caption, const char* text) { Note(std::string("MessageBox ") + caption + "|" + text); }
}  // namespace

// rfind(prefix, 0) == 0 is a starts-with test. "MissingCriticalFile " with its trailing space
// therefore matches the per-file lines but not "MissingCriticalFiles".
std::vector<std::string> SUpdateHost::Calls(const std::string& prefix) const {
  std::vector<std::string> calls;
  for (const std::string& c : m_Calls)
    if (c.rfind(prefix, 0) == 0) calls.push_back(c);
  return calls;
}

SUpdateHost& Host() { return g_Host; }

void InstallRecordingCallbacks() {
  // Resetting the host drops the log, queued answers, served packages, refusals and hook of any
  // earlier run; tests that call this again mid-test start from an empty log.
  g_Host = SUpdateHost{};
  FVersion_SetCallBack_FileExists(Callback_FileExists);
  FVersion_SetCallBack_FileCalcCRC(Callback_FileCalcCRC);
  FVersion_SetCallBack_FileFileSize(Callback_FileFileSize);
  FVersion_SetCallBack_UnpackFile(RecordUnpack);
  FVersion_SetCallBack_PackFile(Callback_PackFile);
  FVersion_SetCallBack_EraseFile(RecordErase);
  FVersion_SetCallBack_Download(RecordDownload);
  FVersion_SetCallBack_CopyFile(Callback_CopyFile);
  FVersion_SetCallBack_FileShouldBeEncrypted(Callback_FileShouldBeEncrypted);
  FVersion_SetCallBack_CheckStart(RecordCheckStart);
  FVersion_SetCallBack_CheckProgress(RecordCheckProgress);
  FVersion_SetCallBack_CheckEnd(RecordCheckEnd);
  FVersion_SetCallBack_LoadStart(Callback_LoadStart);
  FVersion_SetCallBack_LoadEnd(Callback_LoadEnd);
  FVersion_SetCallBack_SaveStart(Callback_SaveStart);
  FVersion_SetCallBack_SaveEnd(Callback_SaveEnd);
  FVersion_SetCallBack_UnpackStart(RecordUnpackStart);
  FVersion_SetCallBack_UnpackProgress(RecordUnpackProgress);
  FVersion_SetCallBack_UnpackEnd(RecordUnpackEnd);
  FVersion_SetCallBack_Restart(RecordRestart);
  FVersion_SetCallBack_DownloadComplete(RecordDownloadComplete);
  FVersion_SetCallBack_MissingCriticalFiles(RecordMissing);
  FVersion_SetCallBack_MissingCriticalFile(RecordMissingFile);
  FVersion_SetCallback_MessageBox(RecordMessage);
}

uint32_t Crc(const std::string& bytes) {
  uint32_t crc = 0;
  // The CRC starts from 0 and uses XCRC_POLY, so tests can compare it with the CRCs the driver
  // stores and reads.
  xCalcCRC(bytes.data(), static_cast<uint32_t>(bytes.size()), &crc, XCRC_POLY);
  return crc;
}

void CListBuilder::Module(const std::string& name, int32_t mode, int32_t forced, bool package) {
  // Only a NORMAL module with package true gets "modules/<name>.bos" with a fixed size and CRC.
  // Any other module gets no package name, size -1 and CRC 0.
  const bool packed = package && mode == FVMODULE_NORMAL;
  const std::string packageName = "modules/" + name + ".bos";
  ASSERT_EQ(m_List.AddModule(name.c_str(), ("The module " + name).c_str(), "game", packed ? packageName.c_str() : nullptr,
                             packed ? 1000 : -1, packed ? 0x1234 : 0, mode, forced),
            1)
      << name;
}

void CListBuilder::File(const std::string& module, const std::string& name, uint32_t crc, uint32_t size,
                        const std::string& packed, uint32_t packedCRC, uint32_t packedSize) {
  // Each 1 before a value marks that value as present, covering all six values from name to packed
  // size.
  ASSERT_EQ(m_List.AddNormalFile(module.c_str(), 1, name.c_str(), 1, crc, 1, size, 1, packed.c_str(), 1, packedCRC, 1,
                                 packedSize),
            1)
      << name;
}

void CListBuilder::IndFile(const std::string& module, const std::string& name) {
  ASSERT_EQ(m_List.AddIndirectFile(module.c_str(), name.c_str()), 1) << name;
}

void CListBuilder::Restart(const std::string& file, const std::string& unpackName, int32_t full) {
  ASSERT_EQ(m_List.AddRestartFile(file.c_str(), unpackName.c_str(), full), 1);
}

void CListBuilder::Write(const std::string& path) { ASSERT_EQ(m_List.WriteModuleList(path.c_str(), 1), 1) << path; }

// m_Tree can be built from m_Dir in the initialiser list because m_Dir is declared before m_Tree.
// The callbacks are installed last, once the tree exists.
CUpdateTree::CUpdateTree() : m_Tree(m_Dir.File("tree")) {
  fs::create_directory(m_Tree);
  m_Work = std::make_unique<CWorkingDir>(m_Tree);
  InstallRecordingCallbacks();
}

// m_Work is released first, before the temporary folder it was built on is destroyed with the
// other members.
CUpdateTree::~CUpdateTree() { m_Work.reset(); }

void CUpdateTree::Put(const std::string& name, const std::string& bytes) {
  const fs::path path = fs::path(m_Tree) / name;
  fs::create_directories(path.parent_path());
  WriteWholeFile(path.string(), bytes);
}

std::string CUpdateTree::Get(const std::string& name) const { return ReadWholeFile(m_Tree + "/" + name); }

bool CUpdateTree::Exists(const std::string& name) const { return fs::exists(fs::path(m_Tree) / name); }

std::string CUpdateTree::Pack(const std::string& packedName, const std::string& bytes) {
  // The scratch files sit in the temporary folder, outside the tree, and are removed again so they
  // never appear in Everything() snapshots.
  const std::string in = m_Dir.File("pack.in"), out = m_Dir.File("pack.out");
  WriteWholeFile(in, bytes);
  const std::string ext = fs::path(packedName).extension().string();
  std::string packed = bytes;
  // Extensions are matched in lower or upper case only. Any other extension, such as ".rpk",
  // leaves the bytes as they are.
  if (ext == ".bos" || ext == ".BOS") {
    CZZip zip;
    EXPECT_EQ(zip.CompressFile(in.c_str(), out.c_str()), 1);
    packed = ReadWholeFile(out);
  } else if (ext == ".zpk" || ext == ".ZPK") {
    CLzss lzss;
    EXPECT_EQ(lzss.Compress(in.c_str(), out.c_str()), 1);
    packed = ReadWholeFile(out);
  }
  fs::remove(in);
  fs::remove(out);
  return packed;
}

void CUpdateTree::Serve(const std::string& module, const std::string& name, const std::string& bytes,
                        const std::string& ext) {
  const std::string packedName = name + ext;
  const std::string packed = Pack(packedName, bytes);
  // The package is offered to the Download stub under packed name, and the server record gets the
  // CRC and size of both the plain and the packed bytes.
  Host().m_Served[packedName] = packed;
  m_Server.File(module, name, Crc(bytes), static_cast<uint32_t>(bytes.size()), packedName, Crc(packed),
                static_cast<uint32_t>(packed.size()));
}

void CUpdateTree::Record(const std::string& module, const std::string& name, const std::string& bytes) {
  // Only the plain CRC and size come from bytes. The installed record's package is name + ".zpk"
  // with packed CRC and size both 1.
  m_Installed.File(module, name, Crc(bytes), static_cast<uint32_t>(bytes.size()), name + ".zpk", 1, 1);
  m_HaveInstalled = true;
}

void CUpdateTree::Statuses(const std::vector<std::pair<std::string, int32_t>>& statuses) {
  std::string text;
  // Each pair becomes one line, e.g. {"Game", 4} gives: modstatus = "Game", 4.
  for (const auto& [name, status] : statuses) text += "modstatus = \"" + name + "\", " + std::to_string(status) + "\n";
  Put(MODSTATUS_FILE, text);
}

int32_t CUpdateTree::StatusOf(const std::string& module) const {
  CKCBLModStatus status;
  // -99 reports a status file that cannot be loaded.
  if (!status.LoadFile()) return -99;
  return status.GetFlagForThisModule(module.c_str());
}

void CUpdateTree::ResetLists() {
  m_Server.Reset();
  m_Installed.Reset();
  m_HaveInstalled = false;
}

void CUpdateTree::WriteLists() {
  m_Server.Write("srvmap.lst");
  // With no installed module added, "filemap.lst" is not written, so the driver runs without an
  // installed list.
  if (m_HaveInstalled) m_Installed.Write("filemap.lst");
}

int32_t CUpdateTree::Validate(int32_t twoPasses, int32_t listedOnly, int32_t downloadAll) {
  // No games list is passed, so the driver works from its own list.
  return FVersion_ValidateFiles("srvmap.lst", "filemap.lst", twoPasses, listedOnly, downloadAll, nullptr, 1);
}

int64_t CUpdateTree::InstalledCRC(const std::string& module, const std::string& name) const {
  CFVModuleHandler installed;
  // -2 means the installed list could not be read and -1 that the module or file is not in it. The
  // int64_t result holds every uint32_t CRC as well as these negatives.
  if (!installed.ReadModuleList("filemap.lst", 1, 1)) return -2;
  if (!installed.FindModule(module.c_str()) || !installed.FindFile(name.c_str())) return -1;
  return installed.NormalFile_GetNormalCRC();
}

std::map<std::string, std::string> CUpdateTree::Everything() const {
  std::map<std::string, std::string> files;
  // Walks the whole temporary folder rather than only the tree, keyed by relative path, so a
  // before/after comparison catches any file that is created, changed or removed.
  for (const auto& entry : fs::recursive_directory_iterator(m_Dir.Path()))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), m_Dir.Path()).string()] = ReadWholeFile(entry.path().string());
  return files;
}
