// The styled drop-down: right to left, with a list view of its own.
#pragma once
#include <QComboBox>
#include <QListView>

class ComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit ComboBox(QWidget *parent = nullptr);

    // The open list is at least as wide as its widest row.
    void showPopup() override;

  private:
    QListView *listView;
};
