// A notice's text taller than its place: the window grows to hold it, as far as the screen lets
// it (the controls below the text move down with its bottom), and what is taller still scrolls in
// a read-only field of its own laid over the text's place. Every line is broken within the text's
// width, a run of characters without a space included (the font breaks it where the line ends).
#pragma once

#include <cstdint>
#include <memory>

class CDialog;
class CMultiEdit;

class CNoticeTextFit {
 public:
  CNoticeTextFit();
  ~CNoticeTextFit();
  CNoticeTextFit(const CNoticeTextFit&) = delete;
  CNoticeTextFit& operator=(const CNoticeTextFit&) = delete;

  // The dialog fitted to the text of its control textId (already set there); once per window.
  void Fit(CDialog* dialog, int32_t textId);
  // The scrolling field taken out of the dialog (before the dialog goes).
  void Release();
  CMultiEdit* Field() const { return m_pField.get(); }
  // The window was grown or given the field: another text needs a window of its own.
  bool Changed() const { return m_Grown || m_pField; }

 private:
  CDialog* m_pDialog = nullptr;
  bool m_Grown = false;
  std::unique_ptr<CMultiEdit> m_pField;
};
