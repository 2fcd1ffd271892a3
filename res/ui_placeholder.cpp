// placeholder so the window library has a source until the windows land
