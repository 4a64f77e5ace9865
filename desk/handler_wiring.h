#pragma once
// Connects the controls of the desk's features to their handlers. MainWindow calls it
// once, after building its controls; each feature adds its own connections here and
// finds its controls by object name.

class MainWindow;

void ConnectFeatureHandlers(MainWindow& window);
