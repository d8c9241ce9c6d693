// A fresh application with the main form on the headless platform, started
// the way the program starts, for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Unit1.h"
#include "headless/HeadlessPlatform.h"

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto platform = std::make_unique<ui::HeadlessPlatform>();
    hp = platform.get();
    hp->SetPixelsPerInch(pixelsPerInch);
    hp->HoldPixelsBack(holdPixelsBack);
    hp->SetLaunchShowState(launchShowState);
    app = std::make_unique<TApplication>(std::move(platform));
    Application = app.get();
    Application->Initialize();
    Application->Title = "Velmora 1.0";
    Application->CreateForm(Form1);
    Application->Run();
  }

  void TearDown() override {
    app.reset();
    Application = nullptr;
    Form1 = nullptr;
  }

  void Type(TEdit* edit, const std::string& text) { hp->TypeText(edit->Handle(), text); }
  void Press(TButton* button) { hp->Click(button->Handle()); }
  void Start(const std::string& edit1, const std::string& edit2, const std::string& edit3) {
    Type(Form1->Edit1, edit1);
    Type(Form1->Edit2, edit2);
    Type(Form1->Edit3, edit3);
    Press(Form1->Button1);
  }
  const ui::HeadlessPlatform::Window& Info(TControl* control) { return hp->Info(control->Handle()); }
  const ui::HeadlessPlatform::Window& FormInfo() { return hp->Info(Form1->Handle()); }
  std::vector<TControl*> Controls() {
    return {Form1->Button1, Form1->Edit1, Form1->Edit2, Form1->BitBtn1, Form1->Edit3};
  }

  bool holdPixelsBack = true;  // false: the form draws each pixel as it is set
  std::unique_ptr<TApplication> app;
  ui::HeadlessPlatform* hp = nullptr;
  int pixelsPerInch = 96;  // the screen's density, set before the form is made
  ui::ShowState launchShowState = ui::ShowState::Normal;  // how the program was asked to start
};
