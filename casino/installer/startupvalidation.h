// The start-up check of the installed files. ConnectAndValidate asks an info server for a
// connection, the casino's addresses and its module list ("srvmap.lst") and then brings the
// installed files in line with it; LocalFileCheck only compares the files with the lists it
// finds. Neither touches the files while the installer validates them, nor without holding
// "Vorrin_Validate".
#pragma once

#include <cstdint>
#include <functional>

#include "common/info/infoconnection.h"

class CMilesSample;

// Main resource strings.
enum : int32_t {
  STR_VALIDATION_CHECK_FAILED_TITLE = 10100,
  STR_VALIDATION_CHECK_FAILED = 10101,
  STR_VALIDATION_STOPPED = 10103,
  STR_ASKING_CONNECTION = 12040,
  STR_ASKING_FILEMAP = 12041,
  STR_ASKING_CONNECT_INFO = 12042,
  STR_INFO_DONE = 12044,
};

inline constexpr char VALIDATION_FAILED_TEXT[] = "Validation of files failed.";
inline constexpr char VALIDATION_NO_SERVER_TEXT[] = "Unable to connect";
inline constexpr char VALIDATION_SERVER_LIST[] = "srvmap.lst";
inline constexpr char VALIDATION_INSTALLED_LIST[] = "filemap.lst";

// The info connection with its steps, telling the login object's progress dialog how a request
// waits.
class CValidationConnection : public IInfoConnectionProgress {
 public:
  enum EStep : int32_t {
    STEP_NEXT_SERVER = 0,
    STEP_CONNECTION = 1,
    STEP_CONNECT_INFO = 2,
    STEP_FILEMAP = 3,
    STEP_VALIDATE = 4,
  };

  void Progress(int32_t total, int32_t current) override;
  void Done() override;

  // The result of the whole: non-zero when the files are valid (1 when they were left to a
  // running installer or the debug options skip them), 0 on failure or when the player quits or
  // holds F11.
  int32_t ConnectAndValidate(CMilesSample* clickSound);

  CInfoConnection& Connection() { return m_Connection; }
  int32_t GetStep() const { return m_Step; }

 private:
  // One step; -1 while the loop goes on, else the result.
  int32_t RunStep(int32_t may);
  int32_t Request(int32_t status, int32_t (CInfoConnection::*request)(IInfoConnectionProgress*), int32_t next);
  int32_t NoServerLeft();
  int32_t Validate(int32_t may);

  int32_t m_Step = STEP_NEXT_SERVER;
  CInfoConnection m_Connection;
  CMilesSample* m_pClick = nullptr;
};

// The process's connection, for the main client's connection state and its answer.
CValidationConnection& GetValidationConnection();
int32_t ConnectAndValidate(CMilesSample* clickSound);
// 1 when the local files are complete by the lists, or are left to a running installer; 0
// after a message, before which clearStage (when given) takes down what the check showed, so the
// message stands alone.
int32_t LocalFileCheck(const std::function<void()>& clearStage = nullptr);
