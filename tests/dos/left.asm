; LEFT.COM: writes every key still waiting at the console to standard output,
; byte for byte as DOS gives it: an extended key as 0 and then its scan code.
; Errorlevel 1 when a write fails.
        cpu 8086
        org 100h

start:
        mov ah, 06h                 ; direct console input, no waiting
        mov dl, 0FFh
        int 21h
        jz .done                    ; nothing waits
        mov [key], al
        mov ah, 40h
        mov bx, 1
        mov cx, 1
        mov dx, key
        int 21h
        jc .failed
        cmp ax, 1
        jne .failed
        jmp start
.done:
        mov ax, 4C00h
        int 21h
.failed:
        mov ax, 4C01h
        int 21h

key:    db 0
