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

  // The orders of the hosted fake, after the word "jackpots": ID AMOUNT RISE, as SetJackpot.
  // The first order also starts serving.
  bool Order(CFakeUserProcess& fake, const std::vector<std::string>& words);

  // The ids of each "GetJackpots" as they came.
  const std::vector<std::vector<uint32_t>>& Requests() const { return m_Requests; }
  // The ids a received "GetJackpots" asked for (none when unreadable).
  static std::vector<uint32_t> ReadRequest(const std::string& record);

 private:
  struct SJackpot {
    uint32_t m_Id;
    std::string m_Amount, m_Rise;
    bool m_Answered = false;
  };
  std::vector<std::string> AnswerRequest(const std::string& record);

  std::vector<SJackpot> m_Jackpots;
  std::vector<std::vector<uint32_t>> m_Requests;
  bool m_Serving = false;
};
