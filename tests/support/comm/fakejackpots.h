// The casino's progressive jackpots as the fake user process serves them: "GetJackpots" answered
// "Jackpots" (count, ids, amounts) with every jackpot it holds, each answer a rise later, as the
// pools grow between a client's requests; holding none, it does not answer. The ids asked for
// are logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFakeUserProcess;

class CFakeJackpots {
 public:
  // Answers through the fake from now on. The model must outlive the fake.
  void Serve(CFakeUserProcess& fake);

  // A jackpot of that amount (money text) that grows by rise (money text) with every answer
  // after the first.
  void SetJackpot(uint32_t id, const std::string& amount, const std::string& rise);

  // The amount of a jackpot as the last answer gave it ("" when none was sent).
  std::string LastAmount(uint32_t id) const;
  // The ids of each "GetJackpots" as they came.
  const std::vector<std::vector<uint32_t>>& Requests() const { return m_Requests; }

 private:
  struct SJackpot {
    uint32_t m_Id;
    std::string m_Amount, m_Rise, m_Sent;
    bool m_Answered = false;
  };
  std::vector<std::string> AnswerRequest(const std::string& record);

  std::vector<SJackpot> m_Jackpots;
  std::vector<std::vector<uint32_t>> m_Requests;
};
