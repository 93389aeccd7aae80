; ombrix_fw.a51 - stand-in firmware for the Ombrix evaluation board's 8051-family controller.
;
; It starts the controller and parks it: it sets up the stack and loops in place. The simulated
; board only checks that OmbrixFW.hex is valid Intel HEX holding code; a real board needs the
; sensor firmware that answers the temperature read (request 223).
;
; Hand-assembled: the address and bytes of each instruction are in its comment, and
; OmbrixFW.hex holds these same 8 bytes at address 0000h.

                ORG     0000h
reset:          LJMP    start           ; 0000h  02 00 03  reset vector: jump to the code

                ORG     0003h
start:          MOV     SP,#5Fh         ; 0003h  75 81 5F  stack above register banks and bits
park:           SJMP    park            ; 0006h  80 FE     loop in place for ever (SJMP $)

                END
