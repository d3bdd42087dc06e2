# Tests of pick lists, browse and the text editor.
