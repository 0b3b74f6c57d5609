/*
 * Serves a fake jackpot feed. Order sets or replaces a jackpot from three words and installs the
 * "GetJackpots" responder once. Each request's ids are recorded, but the reply lists every jackpot
 * whichever ids were asked for.
 */
#include "support/comm/fakejackpots.h"

#include "ostrel/base/money.h"
#include "ostrel/kcbl/kcbl.h"
#include "support/comm/faketables.h"
#include "support/comm/fakeuserprocess.h"

using TFakeMoney = CHugeFixedPoint<10, 10>;

void CFakeJackpots::Serve(CFakeUserProcess& fake) {
  fake.AnswerWith("GetJackpots", [this](const std::string& r) { return AnswerRequest(r); });
}

void CFakeJackpots::SetJackpot(uint32_t id, const std::string& amount, const std::string& rise) {
  for (SJackpot& jackpot : m_Jackpots) {
    if (jackpot.m_Id == id) {
      // Replacing clears the answered flag, so the next reply shows the new amount unraised.
      jackpot = {id, amount, rise, false};
      return;
    }
  }
  m_Jackpots.push_back({id, amount, rise, false});
}

bool CFakeJackpots::Order(CFakeUserProcess& fake, const std::vector<std::string>& words) {
  if (words.size() != 3) return false;
  // std::stoul throws on a non-numeric id.
  SetJackpot(static_cast<uint32_t>(std::stoul(words[0])), words[1], words[2]);
  // m_Serving keeps the responder from being installed twice.
  if (!m_Serving) Serve(fake);
  m_Serving = true;
  return true;
}

std::vector<uint32_t> CFakeJackpots::ReadRequest(const std::string& text) {
  CKCBL request;
  std::vector<uint32_t> ids;
  uint32_t count = 0;
  int32_t length = 0;
  if (request.Import(text.c_str(), static_cast<int32_t>(text.size())) && request.MainChunk() && request.FirstItem() &&
      request.GetULong(0, &count) && request.GetNumArrayItems(1, &length) && length > 0) {
    ids.resize(static_cast<size_t>(length));
    // A failed array read is recorded as an empty id list.
    if (!request.GetULongArray(1, ids.data(), length)) ids.clear();
  }
  return ids;
}

std::vector<std::string> CFakeJackpots::AnswerRequest(const std::string& text) {
  m_Requests.push_back(ReadRequest(text));

  std::vector<uint32_t> answerIds;
  std::vector<TFakeMoney> amounts;
  for (SJackpot& jackpot : m_Jackpots) {
    TFakeMoney amount(jackpot.m_Amount.c_str());
    // The first answer gives the set amount, and each later one adds the rise: 100.00 rising by
    // 0.50 answers 100.00, then 100.50, then 101.00. The printed amount is stored back as the new
    // base.
    if (jackpot.m_Answered) amount += TFakeMoney(jackpot.m_Rise.c_str());
    jackpot.m_Answered = true;
    const CString printed = amount.GetString();
    jackpot.m_Amount = static_cast<const char*>(printed);
    answerIds.push_back(jackpot.m_Id);
    amounts.push_back(amount);
  }
  const auto n = static_cast<uint32_t>(answerIds.size());
  // Without jackpots the fake stays silent: tests push the replies they want then.
  if (n == 0) return {};
  CKCBL reply;
  reply.NewItem("Jackpots", KULONG, n, KULONGARRAY, n, answerIds.data(), KMONEYARRAY, n, amounts.data(), KEND);
  return {RecordText(reply)};
}
