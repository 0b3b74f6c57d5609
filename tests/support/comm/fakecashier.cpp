/*
 * A fake cashier that answers by item. Answer maps an item name to records to send back. Respond
 * reads the items inside a record's Cashier chunk under PrivatePlayerData and joins the answers of
 * each item in order. Install makes the fake user process use Respond for records starting with
 * "{".
 */
#include "support/comm/fakecashier.h"

#include "ostrel/kcbl/kcbl.h"

void CFakeCashierTable::Answer(const std::string& item, const std::vector<std::string>& records) {
  // A second Answer for the same item replaces the first.
  m_Answers[item] = records;
}

std::vector<std::string> CFakeCashierTable::ItemsInside(const std::string& record, bool chunksByName) {
  std::vector<std::string> items;
  CKCBL kcbl;
  // Any failed step, such as a bad record or a missing chunk, yields no items and so no answer.
  if (!kcbl.Import(record.c_str(), static_cast<int32_t>(record.size())) || !kcbl.MainChunk() || !kcbl.FirstItem() ||
      !kcbl.FindSubChunk("PrivatePlayerData", "Cashier") || !kcbl.EnterChunk())
    return items;
  for (bool more = kcbl.FirstItem(); more; more = kcbl.NextItem(0)) {
    const char* keyword = kcbl.GetKeyword();
    // A type-2 item carries a string, which stands in for the keyword when chunksByName is set.
    const char* name = kcbl.ItemType() == 2 ? kcbl.GetString(0) : nullptr;
    if (chunksByName && name) keyword = name;
    if (keyword) items.push_back(keyword);
  }
  return items;
}

std::vector<std::string> CFakeCashierTable::Respond(const std::string& record) const {
  std::vector<std::string> answers;
  for (const std::string& item : ItemsInside(record, true)) {
    const auto found = m_Answers.find(item);
    // An item seen twice adds its answers twice; an item with no entry adds nothing.
    if (found != m_Answers.end()) answers.insert(answers.end(), found->second.begin(), found->second.end());
  }
  return answers;
}

void CFakeCashierTable::Install(CFakeUserProcess& fake) {
  fake.AnswerWith("{", [this](const std::string& record) { return Respond(record); });
}
